/*
 * Tests the module loader against real sample libraries and test modules, checking its bookkeeping
 * after each step. Each test starts in init with a new TModuleFixture, the prefix "tr" and the
 * sample directory. cleanup destroys the fixture and then checks that tr1000.so is no longer
 * mapped. Tests call Load, UnLoad, UnLoadAll, TryOpen and CollectGarbage on the global
 * ModuleLoader and then inspect UseList, KillList, WindowUsageList, class registration and whether
 * a library file is still mapped. Data-driven cases pair each test with a _data function whose
 * rows QFETCH reads back.
 */
#include "ModuleFixture.h"
#include "ScriptedPrompter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The module loader with the real sample libraries: use counts, the kill
// list and the collector, missing and refused module names, window counters.
class TestModuleLoader : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuleFixture> FFramework;
    // Ends in a slash because SetModulePath gets it as is, while expected messages use
    // QDir(FSamples).absolutePath(), which drops the trailing slash.
    const QString FSamples = QStringLiteral(VREL_BIN_DIR "/Screen/");

    TVrelModuleLoader &loader() { return *ModuleLoader; }

    // Count of `name` in the use list, or 0.
    int useCount(const QString &name)
    {
        // IndexOf gives a negative index for a name not in the list, so a library whose last use
        // was given back reports 0 rather than failing.
        const qsizetype i = loader().UseList().IndexOf(name);
        return i < 0 ? 0 : loader().UseList().Objects(i)->Count();
    }

private slots:
    void init()
    {
        // A new fixture for each test, so the use and kill lists start empty and no test depends
        // on another's leftovers.
        FFramework = std::make_unique<TModuleFixture>();
        // File names are prefix + code + ".so": code "1000" becomes tr1000.so, as the expected
        // names in refusedModules_data show.
        loader().SetPrefix(QStringLiteral("tr"));
        loader().SetModulePath(FSamples);
    }
    void cleanup()
    {
        // Destroying the fixture comes first: the check below then shows that tearing it down left
        // tr1000.so unmapped, whatever the test did.
        FFramework.reset();
        QVERIFY(!isMapped(sampleModule("tr1000.so")));
    }

    void pathsBesideTheExecutable()
    {
        // A local loader never touched by init, so these are its built-in defaults, all under the
        // executable's directory.
        TVrelModuleLoader fresh;
        const QString dir = QCoreApplication::applicationDirPath() + u'/';
        QCOMPARE(fresh.Path(), dir);
        QCOMPARE(fresh.ModulePath(), dir + "Screen/");
        QCOMPARE(fresh.SavePath(), dir + "Saved/");
        QCOMPARE(fresh.ReportPath(), dir + "Report/");
        QVERIFY(fresh.Prefix().isEmpty());
        QVERIFY(!fresh.CheckWindow());
        QCOMPARE(fresh.GarbageCollector().interval(), 5000);
        // A coarse timer may fire up to 5 % late; the collector must run within 5000 ms.
        QCOMPARE(fresh.GarbageCollector().timerType(), Qt::PreciseTimer);
        QVERIFY(fresh.GarbageCollector().isActive());
    }

    // Load twice: one library, count 2; each form gives one use back; the last
    // queues the library, and the collector unloads it and its class goes.
    void useCountsAndCollector()
    {
        const QString path = sampleModule("tr1000.so");
        QVERIFY(!isMapped(path));
        // Both loads of code 1000 share one use-list entry, which counts forms rather than loads
        // of the file.
        TVrelForm *first = loader().Load("1000");
        TVrelForm *second = loader().Load("1000");
        QVERIFY(first && second);
        QCOMPARE(loader().UseList().Count(), 1);
        QCOMPARE(useCount("tr1000.so"), 2);
        QVERIFY(isMapped(path));
        QVERIFY(IsClassRegistered("TVrel1000"));

        // Deleting a form gives back one use; the library stays listed while any form of it
        // remains.
        delete first;
        QCOMPARE(useCount("tr1000.so"), 1);
        QCOMPARE(loader().KillList().Count(), 0);
        delete second;
        QCOMPARE(loader().UseList().Count(), 0);
        QCOMPARE(loader().KillList().Count(), 1);
        QVERIFY(isMapped(path)); // never unloaded from inside a destructor
        QVERIFY(IsClassRegistered("TVrel1000"));

        // Runs the collector directly instead of waiting up to 5000 ms for its timer; the timer
        // must stay active afterwards.
        loader().CollectGarbage();
        QCOMPARE(loader().KillList().Count(), 0);
        QVERIFY(!IsClassRegistered("TVrel1000"));
        QVERIFY(!isMapped(path));
        QVERIFY(loader().GarbageCollector().isActive());
    }

    void collectorRunsOnItsTimer()
    {
        // At 20 ms the timer-driven collection ends well within QTRY_VERIFY's default 5-second
        // wait, which an interval of 5000 ms would only just reach.
        loader().GarbageCollector().setInterval(20);
        delete loader().Load("1010");
        QCOMPARE(loader().KillList().Count(), 1);
        QTRY_VERIFY(!IsClassRegistered("TVrel1010"));
        QCOMPARE(loader().KillList().Count(), 0);
        QVERIFY(!isMapped(sampleModule("tr1010.so")));
    }

    // Queued and loaded again before the collector: a fresh load; the queued
    // unload undoes only the earlier one.
    void reloadWhileQueued()
    {
        // Creating and deleting a form at once leaves tr1000.so on the kill list with no uses.
        delete loader().Load("1000");
        QCOMPARE(loader().KillList().Count(), 1);
        TVrelForm *form = loader().Load("1000");
        QVERIFY(form);
        // This collection must leave the newly loaded library mapped and its class registered,
        // because the new form still uses it.
        loader().CollectGarbage();
        QVERIFY(IsClassRegistered("TVrel1000"));
        QVERIFY(isMapped(sampleModule("tr1000.so")));
        delete form;
        // Once the second form is gone and collected, the library is unmapped.
        loader().CollectGarbage();
        QVERIFY(!isMapped(sampleModule("tr1000.so")));
    }

    void unLoadIgnoresCaseAndUnlistedNames()
    {
        TVrelForm *form = loader().Load("1000");
        form->SetModuleName(QString()); // the test gives the use back itself
        // A name that is not in the use list is ignored; the count of tr1000.so stays 1.
        loader().UnLoad("tr4242.so");
        QCOMPARE(useCount("tr1000.so"), 1);
        // Names are matched without regard to case: the upper-case name removes the only use and
        // queues the library.
        loader().UnLoad("TR1000.SO");
        QCOMPARE(loader().UseList().Count(), 0);
        QCOMPARE(loader().KillList().Count(), 1);
        delete form;
        loader().CollectGarbage();
    }

    void unLoadAllEmptiesBothLists()
    {
        // Two forms of 1000 and one of 1010, giving use counts of 2 and 1 before the last is
        // deleted.
        QList<TVrelForm *> forms{loader().Load("1000"), loader().Load("1000"), loader().Load("1010")};
        delete forms.takeLast(); // tr1010.so queued
        for (TVrelForm *form : forms)
            form->SetModuleName(QString());
        QCOMPARE(loader().UseList().Count(), 1);
        QCOMPARE(loader().KillList().Count(), 1);
        // Forms are deleted before UnLoadAll, because UnLoadAll unmaps both libraries.
        qDeleteAll(forms); // no form may outlive its library
        loader().UnLoadAll();
        QCOMPARE(loader().UseList().Count(), 0);
        QCOMPARE(loader().KillList().Count(), 0);
        QVERIFY(!isMapped(sampleModule("tr1000.so")));
        QVERIFY(!isMapped(sampleModule("tr1010.so")));
    }

    // Missing modules and codes that would leave the module directory are
    // refused alike: the message names the file and the folder searched, the
    // log says why, no list changes.
    void refusedModules_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("logged");
        // Expected log suffixes; the log shows the folder with forward slashes and no trailing
        // slash.
        const QString notFound = " not found in " + QDir(FSamples).absolutePath();
        const QString notPlain = " refused: a module is a plain file name in " + QDir(FSamples).absolutePath();
        QTest::newRow("missing") << "tr" << "4242" << "tr4242.so" << "tr4242.so" + notFound;
        // With an empty prefix, the code alone becomes the file name, so a code with a path in it
        // yields a path.
        QTest::newRow("parent directory") << "" << "../Screen/tr1000" << "../Screen/tr1000.so"
                                          << "../Screen/tr1000.so" + notPlain;
        QTest::newRow("absolute path") << "" << QString(VREL_BIN_DIR "/Screen/tr1000")
                                       << QString(VREL_BIN_DIR "/Screen/tr1000.so")
                                       << VREL_BIN_DIR "/Screen/tr1000.so" + notPlain;
        QTest::newRow("dot dot in name") << "tr" << "..1000" << "tr..1000.so" << "tr..1000.so" + notPlain;
        QTest::newRow("blank") << "tr" << "1000 " << "tr1000 .so" << "tr1000 .so" + notPlain;
        // An empty code gives ".so", which is reported as not found rather than refused.
        QTest::newRow("empty") << "" << "" << ".so" << ".so" + notFound;
    }
    void refusedModules()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, code);
        QFETCH(QString, fileName);
        QFETCH(QString, logged);
        ScriptedPrompter prompter;
        loader().SetPrefix(prefix);
        TLogCapture log;
        QVERIFY(!loader().Load(code));
        // The dialog shows the folder with native separators, while the log line checked next
        // keeps the form from absolutePath.
        QCOMPARE(prompter.Messages, QStringList{u"Module %1을(를) 찾을 수 없습니다\n찾아본 폴더: %2"_qs.arg(
                                        fileName, QDir::toNativeSeparators(QDir(FSamples).absolutePath()))});
        QCOMPARE(log.Lines, QStringList{"vrel.module: " + logged});
        QCOMPARE(loader().UseList().Count(), 0);
        QCOMPARE(loader().KillList().Count(), 0);
        QVERIFY(!isMapped(sampleModule("tr1000.so")));
        // OpenModal on a refused code returns -1 instead of raising.
        QCOMPARE(loader().OpenModal(code), -1);
    }

    void moduleWithoutItsClassIsGivenBack()
    {
        ScriptedPrompter prompter;
        loader().SetModulePath(VREL_TEST_MODULE_DIR);
        // The expected warning must be declared before Load, since Load logs it.
        QTest::ignoreMessage(QtWarningMsg, "tr9999.so registers no form class TVrel9999");
        QVERIFY(!loader().Load("9999"));
        QCOMPARE(prompter.Messages.size(), 1);
        QCOMPARE(loader().UseList().Count(), 0);
        // The library was loaded and then given back, so it is queued even though no form was ever
        // made.
        QCOMPARE(loader().KillList().Count(), 1);
        loader().CollectGarbage();
        QVERIFY(!isMapped(VREL_TEST_MODULE_DIR "tr9999.so"));
    }

    // A form that fails while it is made gives the use back; the user is told.
    void failingFormConstruction_data()
    {
        QTest::addColumn<bool>("inLoaded");
        QTest::newRow("constructor raises") << false;
        QTest::newRow("Loaded raises") << true;
    }
    void failingFormConstruction()
    {
        QFETCH(bool, inLoaded);
        // Names its module tr9999.so itself, then throws from Loaded, so the failure comes after
        // the form exists.
        struct TFailingLoaded : TVrelForm {
            TFailingLoaded() { SetModuleName("tr9999.so"); }
            void Loaded() override { throw EVrelError("Loaded failed"); }
        };
        ScriptedPrompter prompter;
        loader().SetModulePath(VREL_TEST_MODULE_DIR);
        // Depending on the row, the factory either throws before any form exists or returns a form
        // whose Loaded throws.
        RegisterClass("TVrel9999", inLoaded ? [] () -> TVrelForm * { return new TFailingLoaded; }
                                            : [] () -> TVrelForm * { throw EVrelError("no form"); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tr9999.so could not make its form TVrel9999"));
        QVERIFY(!loader().Load("9999"));
        // Unregistered straight after the load, so the class does not outlive this row.
        UnRegisterClass("TVrel9999");
        QCOMPARE(prompter.Messages.size(), 1);
        // Even a form that was built and then failed in Loaded must be gone from the form list.
        QVERIFY(TVrelForm::Forms().isEmpty());
        QCOMPARE(loader().UseList().Count(), 0);
        QCOMPARE(loader().KillList().Count(), 1);
    }

    // A library that is there but cannot be loaded: the user is told with
    // the system's text, nothing is raised, nothing is listed, and an
    // admission taken for it is given back.
    void unloadableLibraryIsToldAndNotListed()
    {
        QTemporaryDir dir;
        // A file with the right name but text contents: found in the folder, but not loadable as a
        // library.
        QFile bad(dir.filePath("tr8888.so"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a library");
        bad.close();
        loader().SetModulePath(dir.path() + u'/');
        ScriptedPrompter prompter;
        TLogCapture log;
        QVERIFY(!loader().Load("8888"));
        QCOMPARE(loader().UseList().Count(), 0);
        // Arguments as used throughout: code, 0, style 7, no link, empty string.
        const TVrelOpenResult result = loader().TryOpen("8888", 0, 7, nullptr, QString());
        QCOMPARE(WindowUsageList->Count(), 0);
        QCOMPARE(result.Status(), TVrelOpenStatus::Failed);
        QCOMPARE(result.Failure(), TVrelOpenFailure::ModuleNotLoadable);
        // The system's text names the file and what is wrong with it.
        QVERIFY2(result.Reason().contains(dir.filePath("tr8888.so")), qPrintable(result.Reason()));
        const QString message = u"Module tr8888.so을(를) 불러올 수 없습니다\n"_qs + result.Reason();
        QCOMPARE(result.Message(), message);
        // Two messages, because Load and TryOpen each tell the user once; the log likewise holds
        // two lines.
        QCOMPARE(prompter.Messages, QStringList({message, message}));
        QCOMPARE(log.Lines.value(0), "vrel.module: tr8888.so cannot be loaded: " + result.Reason());
        QCOMPARE(log.Lines.size(), 2);
    }

    void moduleDescriptionWithoutAForm()
    {
        TVrelModuleDescription description;
        // Reads a description straight from the library file, without making a form or keeping the
        // library mapped afterwards.
        QVERIFY(ReadModuleDescription(sampleModule("tr1000.so"), description));
        QCOMPARE(description.Description, u"custlist"_qs);
        QCOMPARE(description.Version, u"1.0.0.0"_qs);
        QVERIFY(ReadModuleDescription(sampleModule("tr1010.so"), description));
        QCOMPARE(description.Description, u"custreg"_qs);
        QVERIFY(TVrelForm::Forms().isEmpty());
        QVERIFY(!IsClassRegistered("TVrel1010"));
        QVERIFY(!isMapped(sampleModule("tr1010.so")));
    }

    // Reading the description of a module in use leaves it loaded.
    void descriptionOfAModuleInUse()
    {
        TVrelForm *form = loader().Load("1000");
        TVrelModuleDescription description;
        // The library is already in use, so reading its description must not unmap it under the
        // open form.
        QVERIFY(ReadModuleDescription(sampleModule("tr1000.so"), description));
        QVERIFY(isMapped(sampleModule("tr1000.so")));
        QVERIFY(IsClassRegistered("TVrel1000"));
        delete form;
    }

    // What is wrong with a module reaches the user in a fixed message and
    // "vrel.module" with the library's file name and the reason; a form
    // that is made despite a mistake is only logged.
    void moduleFaultsAreToldAndLogged_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("thrown"); // the test registers TVrel<code> raising this; empty: none
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no class")
            << "9999" << "" << int(TVrelOpenFailure::NoFormClass)
            << u"Module tr9999.so에 화면 9999의 폼 클래스 TVrel9999이(가) 없습니다"_qs
            << "tr9999.so registers no form class TVrel9999";
        QTest::newRow("class under another name")
            << "9005" << "" << int(TVrelOpenFailure::ClassUnderOtherName)
            << u"Module tr9005.so에 화면 9005의 폼 클래스 TVrel9005이(가) 없습니다\n등록된 폼 클래스: TVrel9050"_qs
            << "tr9005.so registers TVrel9050 instead of the form class TVrel9005";
        QTest::newRow("constructor throws")
            << "9999" << u"고객 파일을 열 수 없습니다"_qs << int(TVrelOpenFailure::FormFailed)
            << u"Module tr9999.so의 화면 9999을(를) 만들지 못했습니다\n고객 파일을 열 수 없습니다"_qs
            << u"tr9999.so could not make its form TVrel9999 - 고객 파일을 열 수 없습니다"_qs;
        // A form is still made here: empty message, Opened status, and only a log line.
        QTest::newRow("ModuleName of another library")
            << "9002" << "" << int(TVrelOpenFailure::None) << ""
            << "tr9002.so made a form whose ModuleName tr9001.so names another library; "
               "it is counted under tr9002.so";
    }
    void moduleFaultsAreToldAndLogged()
    {
        QFETCH(QString, code);
        QFETCH(QString, thrown);
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        ScriptedPrompter prompter;
        loader().SetModulePath(VREL_TEST_MODULE_DIR);
        // The factory lambda captures nothing, so it reads the row's text from this function-local
        // static, reset for each row.
        static QString raised;
        raised = thrown;
        if (!thrown.isEmpty())
            RegisterClass("TVrel" + code, [] () -> TVrelForm * { throw EVrelError(raised); });
        TLogCapture log;
        const TVrelOpenResult result = loader().TryOpen(code, 0, 7, nullptr, QString());
        UnRegisterClass("TVrel" + code);
        QCOMPARE(int(result.Failure()), failure);
        // An empty expected message means the open succeeded; any message means Failed.
        QCOMPARE(result.Status(), message.isEmpty() ? TVrelOpenStatus::Opened : TVrelOpenStatus::Failed);
        QCOMPARE(result.FileName(), "tr" + code + ".so");
        QCOMPARE(result.Message(), message);
        QCOMPARE(prompter.Messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(log.Lines, QStringList{"vrel.module: " + logged});
        QCOMPARE(result.Form() != nullptr, message.isEmpty());
        QCOMPARE(TVrelForm::Forms().size(), message.isEmpty() ? 1 : 0);
        // Frees the form of a successful row, so both the use list and the window counts return to
        // 0.
        TVrelForm::FreeAll();
        QCOMPARE(loader().UseList().Count(), 0);
        QCOMPARE(WindowUsageList->Count(), 0);
    }

    // A module that does everything right logs nothing.
    void soundModuleLogsNothing()
    {
        TLogCapture log;
        delete loader().Load("1000");
        // The second module comes from the test module directory; neither load may log.
        loader().SetModulePath(VREL_TEST_MODULE_DIR);
        delete loader().Load("9001");
        QCOMPARE(log.Lines, QStringList());
    }

    void windowUsageCounters()
    {
        // Acquiring gives the entry a use count of 1; IncCount below raises it to 2.
        QVERIFY(AcquireWindowUsage("tr1000.so"));
        WindowUsageList->Objects(0)->IncCount();
        // Release matches the name regardless of case, taking the count from 2 to 1.
        ReleaseWindowUsage("TR1000.SO");
        QCOMPARE(WindowUsageList->Objects(0)->UseCount(), 1);
        // At zero the entry is removed; releasing an unlisted name again changes nothing.
        ReleaseWindowUsage("tr1000.so");
        QCOMPARE(WindowUsageList->Count(), 0);
        ReleaseWindowUsage("tr1000.so");
        QCOMPARE(WindowUsageList->Count(), 0);

    }
};

// Provides main() to run every private slot, each between init and cleanup.
QTEST_MAIN(TestModuleLoader)
#include "tst_moduleloader.moc"
