#include "ModuleFixture.h"
#include "ScriptedPrompter.h"
#include "vrelIniFile.h"

#include <QLabel>
#include <QMetaType>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// Screen modules built against the installed SDK as their authors build them
// (tests/modules/sdk): Qt's own machinery inside a module (moc, uic, signals,
// meta-types, translations), what the loader does when the library is to go,
// and the mistakes that must reach the user or the log.
class TestSdkModules : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuleFixture> FFramework;
    std::unique_ptr<TMdiHost> FHost;
    std::unique_ptr<QTemporaryDir> FSaved;
    const QString FModules = QStringLiteral(VREL_SDK_MODULE_DIR);

    TVrelModuleLoader &loader() { return *ModuleLoader; }
    QString library(const QString &code) const { return FModules + "tr" + code + ".so"; }
    // Closes every screen and runs the collector, as a running program does
    // within five seconds of the last window closing.
    void closeAndCollect()
    {
        TVrelForm::FreeAll();
        runDeferredDeletes();
        loader().CollectGarbage();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(library("9100")), "the test sdk_modules_build makes the modules");
    }
    void init()
    {
        FFramework = std::make_unique<TModuleFixture>();
        FHost = std::make_unique<TMdiHost>();
        FSaved = std::make_unique<QTemporaryDir>();
        loader().SetSavePath(FSaved->path() + u'/');
        loader().SetPrefix("tr");
        loader().SetModulePath(FModules);
    }
    void cleanup()
    {
        FHost.reset();
        FFramework.reset();
        QLocale::setDefault(QLocale::c());
    }

    // A screen in ordinary Qt code: its own meta-object, a slot called by
    // name, the .ui file's status bar (the framework's, promoted) named
    // STATUSBAR, its code as ScreenID. Closed, its library leaves memory,
    // since nothing in the process refers to it any more.
    void qtScreenLeavesWhenNothingRefersToIt()
    {
        TLogCapture log;
        const TVrelOpenResult result = loader().TryOpen("9105", 0, 0, nullptr, QString());
        QCOMPARE(result.Status(), TVrelOpenStatus::Opened);
        TVrelForm *form = result.Form();
        QVERIFY(form);
        QCOMPARE(form->metaObject()->className(), "TProductList");
        QCOMPARE(form->metaObject()->superClass(), &TVrelForm::staticMetaObject);
        QVERIFY(form->metaObject()->indexOfSignal("productChosen(Product)") >= 0);
        QCOMPARE(form->Caption(), u"Products"_qs);
        QCOMPARE(form->ScreenID(), u"9105"_qs);
        QVERIFY(QMetaObject::invokeMethod(form, "choose", Q_ARG(int, 1)));
        auto *bar = form->findChild<TVrelStatusBar *>("STATUSBAR");
        QVERIFY(bar);
        QCOMPARE(bar->PanelText(1), u" 공책"_qs);
        closeAndCollect();
        QVERIFY(!isMapped(library("9105")));
        QVERIFY(!IsClassRegistered("TVrel9105"));
        QCOMPARE(log.Lines, QStringList());
    }

    // A screen that registers a type of its own with Qt's meta-type system
    // (as code with queued signals or QVariant does) cannot leave: Qt keeps
    // the type's description, which lies in the library. The library stays
    // loaded for the rest of the run, the log says so once, and looking the
    // type up afterwards works.
    void registeredMetaTypeKeepsTheLibrary()
    {
        TLogCapture log;
        TVrelForm *form = loader().TryOpen("9100", 0, 0, nullptr, QString()).Form();
        QVERIFY(form);
        {
            QSignalSpy chosen(form, SIGNAL(productChosen(Product)));
            QVERIFY(chosen.isValid());
            QVERIFY(QMetaObject::invokeMethod(form, "choose", Q_ARG(int, 0)));
            QCOMPARE(chosen.count(), 1);
            QCOMPARE(chosen.first().first().metaType().name(), "Product");
        }
        closeAndCollect();
        QVERIFY(isMapped(library("9100")));
        QCOMPARE(log.Lines, QStringList{"vrel.module: tr9100.so stays loaded for the rest of the run: "
                                        "the process still uses the meta-types Product"});

        const QMetaType type = QMetaType::fromName("Product");
        QVERIFY(type.isValid());
        QCOMPARE(type.name(), "Product");
        void *product = type.create();
        QVERIFY(product);
        type.destroy(product);

        // Once: opened and closed again, it stays without another word.
        QVERIFY(loader().TryOpen("9100", 0, 0, nullptr, QString()).Form());
        closeAndCollect();
        QVERIFY(isMapped(library("9100")));
        QCOMPARE(log.Lines.size(), 1);
        FFramework.reset(); // the framework's shut-down releases everything
        QVERIFY(isMapped(library("9100")));
        QVERIFY(QMetaType::fromName("Product").isValid());
        FFramework = std::make_unique<TModuleFixture>();
    }

    // A module's translation, carried as a resource or beside the library,
    // is installed with the library for the application's language and
    // removed before the library goes.
    void translationsComeAndGoWithTheLibrary_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("beside"); // the .qm file lies beside the library
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
        QTest::newRow("resource, Korean") << "9101" << false << korean << u"재고 목록"_qs << u"창고"_qs;
        QTest::newRow("beside, Korean") << "9102" << true << korean << u"재고 목록"_qs << u"창고"_qs;
        QTest::newRow("resource, C") << "9101" << false << QLocale::c() << "Stock list" << "Warehouse";
        QTest::newRow("beside, German") << "9102" << true << QLocale(QLocale::German) << "Stock list"
                                        << "Warehouse";
    }
    void translationsComeAndGoWithTheLibrary()
    {
        QFETCH(QString, code);
        QFETCH(bool, beside);
        QFETCH(QLocale, locale);
        QFETCH(QString, caption);
        QFETCH(QString, label);
        QCOMPARE(QFileInfo::exists(FModules + "tr" + code + "_ko.qm"), beside);
        QLocale::setDefault(locale);
        TVrelForm *form = loader().TryOpen(code, 0, 0, nullptr, QString()).Form();
        QVERIFY(form);
        QCOMPARE(form->Caption(), caption);
        QCOMPARE(form->findChild<QLabel *>("Warehouse")->text(), label);
        QCOMPARE(QCoreApplication::translate("TStockList", "Stock list"), caption);
        closeAndCollect();
        QCOMPARE(QCoreApplication::translate("TStockList", "Stock list"), u"Stock list"_qs);
        QVERIFY(!isMapped(library(code)));
    }

    // A form whose constructor fails: the user is told with its message,
    // the log says which library and why, and the saved position of the
    // screen is kept (the half-made form writes none).
    void failingConstructorIsToldAndWritesNothing()
    {
        const QString position = FSaved->filePath("9103.sav");
        {
            TVrelIniFile ini(position);
            ini.WriteInteger("POSITION", "LEFT", 40);
            ini.UpdateFile();
        }
        const QByteArray saved = [&] {
            QFile file(position);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(!saved.isEmpty());
        ScriptedPrompter prompter;
        TLogCapture log;
        const TVrelOpenResult result = loader().TryOpen("9103", 0, 0, nullptr, QString());
        QCOMPARE(result.Status(), TVrelOpenStatus::Failed);
        QCOMPARE(result.Failure(), TVrelOpenFailure::FormFailed);
        QCOMPARE(result.Reason(), u"재고 데이터베이스를 열 수 없습니다"_qs);
        const QString message = u"Module tr9103.so의 화면 9103을(를) 만들지 못했습니다\n재고 데이터베이스를 열 수 없습니다"_qs;
        QCOMPARE(prompter.Messages, QStringList{message});
        QCOMPARE(log.Lines,
                 QStringList{u"vrel.module: tr9103.so could not make its form TVrel9103 - 재고 데이터베이스를 열 수 없습니다"_qs});
        QVERIFY(TVrelForm::Forms().isEmpty());
        QCOMPARE(WindowUsageList->Count(), 0);
        QFile file(position);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), saved);
        QCOMPARE(QDir(FSaved->path()).entryList(QDir::Files), QStringList{"9103.sav"});
        loader().CollectGarbage();
        QVERIFY(!isMapped(library("9103")));
    }

    // A form that states another ScreenID than its code: the loader says so
    // when it opens, links addressed to the code pass it by and are logged
    // with the id and the sender, links to the id it states reach it.
    void misspeltScreenIdIsLogged()
    {
        TLogCapture log;
        TVrelForm *misnamed = loader().TryOpen("9104", 0, 0, nullptr, QString()).Form();
        QVERIFY(misnamed);
        QCOMPARE(misnamed->ScreenID(), u"9140"_qs);
        QCOMPARE(log.Lines, QStringList{R"(vrel.module: tr9104.so made the form of screen 9104 with the ScreenID "9140" - links addressed to 9104 pass it by)"});
        QStringList received;
        misnamed->SetOnLinkReceive([&](QObject *, TVrelLink &link) { received.append(link.Command()); });
        auto *sender = new TVrelForm;
        sender->SetScreenID("2000");
        sender->SetModuleName("tr2000.so");
        sender->SendLink("Refresh", "", "", "9104", -1, stWindow);
        QCOMPARE(received, QStringList());
        QCOMPARE(log.Lines.value(1), R"(vrel.link: no open screen has the ScreenID "9104" - the link "Refresh" from screen "2000" (tr2000.so) reached nobody)");
        sender->SendLink("Show", "", "", "9140", -1, stWindow);
        QCOMPARE(received, QStringList{"Show"});
        QCOMPARE(log.Lines.size(), 2);
        delete sender;
    }
};

QTEST_MAIN(TestSdkModules)
#include "tst_sdkmodules.moc"
