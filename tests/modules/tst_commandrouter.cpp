/*
 * Drives a TVrelCommandRouter attached to MenuManager through the run styles, one entry at a time.
 * Each test writes a three-entry menu file in a temporary folder: a group, a map entry naming
 * module 9999 for frame TESTFRAME, and the entry under test. It loads that file and runs the third
 * item. Error and message texts are read from a ScriptedPrompter, URLs for the file and https
 * schemes are caught by a TBrowser, and screens open in a TMdiHost's MDI area. init builds
 * framework, host, test screen class, folder, prompter and router in that order, and cleanup takes
 * the router down before the host and framework.
 */
#include "MenuFixture.h"
#include "ModuleFixture.h"
#include "ScriptedPrompter.h"
#include "vrelCommandRouter.h"

#include <QDesktopServices>
#include <QFile>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Catches what would go to the user's browser.
class TBrowser : public QObject {
    Q_OBJECT
public:
    // Every URL passed to the file or https handler since init last cleared the list, in the order
    // received.
    QList<QUrl> Opened;
public slots:
    // Registered by name through QDesktopServices::setUrlHandler, so it has to stay a slot for
    // that lookup to find it.
    void openUrl(const QUrl &url) { Opened.append(url); }
};

// A form the application registers for rsForm entries.
class TAppForm : public TVrelForm {
public:
    // Sets no ScreenID of its own; screens() still finds it under code 7000 after running an
    // rsForm entry with that code.
    TAppForm()
    {
        SetCaption(QStringLiteral("[7000] application form"));
        resize(240, 160);
    }
};

struct TEntrySetup {
    TRunStyle Style = rsNone;
    QString Code;
    QString Path;
    QString Parameters;
};

} // namespace

// QTest::addColumn and QFETCH need TRunStyle known to the meta-type system; without this
// declaration the data-driven tests do not build.
Q_DECLARE_METATYPE(TRunStyle)

// Every run style through the command router: what a clicked entry does, and
// the message each failure shows.
class TestCommandRouter : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuleFixture> FFramework;
    std::unique_ptr<TMdiHost> FHost;
    std::unique_ptr<TTestScreenClass> FTestScreen;
    // A fresh folder for each test: init replaces it, which deletes the previous test's menu file,
    // position files and scripts.
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TVrelCommandRouter> FRouter;
    std::unique_ptr<ScriptedPrompter> FPrompter;
    // A plain member rather than a per-test object, so its Opened list outlives each test and init
    // has to clear it.
    TBrowser FBrowser;

    // An entry of the manager's definition, which is written to and read
    // from a menu file in the temporary folder (relative addresses and
    // programs are taken from there).
    TMenuCollectionItem &entry(TRunStyle style, const QString &code, const QString &path = QString(),
                               const QString &parameters = QString())
    {
        // A new collection on each call, so every entry() replaces the whole definition rather
        // than adding to the previous one.
        TMenuCollection menu;
        // The group comes first, so the map entry becomes item 1 and the entry under test item 2,
        // which is the index read back below.
        addEntry(menu, u"도구"_qs, 2);
        // A map entry names module 9999 for frame TESTFRAME.
        TMenuCollectionItem &map = addEntry(menu, u"지도"_qs);
        map.SetCommand(u"M9999"_qs);
        map.SetRunStyle(rsMap);
        map.SetModuleName(u"9999"_qs);
        map.SetParameters(u"TESTFRAME"_qs);
        // The access-key mark (&T) stays in the stored caption; failure messages are expected to
        // show it as (T).
        TMenuCollectionItem &e = addEntry(menu, u"시험 항목(&T)"_qs);
        e.SetRunStyle(style);
        e.SetCommand(code);
        e.SetPath(path);
        e.SetParameters(parameters);
        // Screen style 0 is the style under which screens() expects each opened form to have an
        // MDI sub-window.
        e.SetScreenStyle(0);
        const QString file = FDir->filePath(u"menu.dat"_qs);
        writeMenuFile(menu, file);
        MenuManager->SetPath(QString());
        // QVERIFY returns from the function it is in; inside a lambda it can fail the test without
        // this reference-returning method needing a return value.
        [&] { QVERIFY(MenuManager->SetFileName(file)); }();
        // Read back from MenuManager rather than the local collection, because the router runs
        // what the manager holds and menu is destroyed on return.
        return *MenuManager->Items().Items(2);
    }
    TVrelForm *screen(const QString &code) const
    {
        // Linear scan of the open forms returning the first with that code, or null when none is
        // open, which tests use to prove nothing opened.
        for (TVrelForm *form : TVrelForm::Forms())
            if (form->ScreenID() == code)
                return form;
        return nullptr;
    }
    // A program of the test's own: writes its arguments, one a line, to the
    // file its first argument names.
    QString argumentWriter()
    {
        // An empty return means the script could not be created, which program() checks before
        // using it.
        const QString path = FDir->filePath(u"writeargs"_qs);
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return QString();
        // Arguments go to out.part and are then moved to out, so a test polling for the file to
        // exist never reads it half written.
        script.write("#!/bin/sh\nout=\"$1\"\nshift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
                     "mv \"$out.part\" \"$out\"\n");
        script.close();
        // Owner-execute is added so the router can start the script directly; without it the run
        // fails like the plain-file row in failures_data.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return path;
    }

private slots:
    void init()
    {
        // The framework's objects must exist first: TMdiHost calls MenuManager->SetForm and the
        // router is built with MenuManager.
        FFramework = std::make_unique<TModuleFixture>();
        FHost = std::make_unique<TMdiHost>();
        FTestScreen = std::make_unique<TTestScreenClass>();
        FDir = std::make_unique<QTemporaryDir>();
        // Position files go to the temporary folder, so each test starts with none and can look
        // for code.sav there after closing a screen.
        ModuleLoader->SetSavePath(FDir->path() + u'/');
        // With prefix tr, screen 9999 resolves to the test module tr9999.so in the test module
        // folder.
        ModuleLoader->SetPrefix(u"tr"_qs);
        ModuleLoader->SetModulePath(VREL_TEST_MODULE_DIR);
        FPrompter = std::make_unique<ScriptedPrompter>();
        // clickOpensTheScreen shows the router installs MenuManager->OnCommand and removes it
        // again when destroyed.
        FRouter = std::make_unique<TVrelCommandRouter>(MenuManager);
        // Both schemes are redirected so no test reaches a real browser; the handler is found by
        // the slot name openUrl.
        for (const char *scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &FBrowser, "openUrl");
        FBrowser.Opened.clear();
    }
    void cleanup()
    {
        // init installs the handlers again for each test, so they are removed here to leave
        // QDesktopServices without them between tests.
        for (const char *scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // The router goes before host and framework because its destruction clears OnCommand on
        // MenuManager, which must still exist.
        FRouter.reset();
        // The host's destructor frees all forms and unhooks its window from MenuManager, so it
        // runs while the framework is still alive.
        FHost.reset();
        // Unregisters TVrel9999 only after the host has freed every form that class could have
        // made.
        FTestScreen.reset();
        FFramework.reset();
        FPrompter.reset();
    }

    // The router answers the manager's clicks.
    void clickOpensTheScreen()
    {
        entry(rsDLL, u"9999"_qs);
        QVERIFY(MenuManager->OnCommand);
        bool done = false;
        // Called as a menu click would be: null first argument, item 2 as the entry, false, and
        // done as a bool reference.
        MenuManager->OnCommand(nullptr, MenuManager->Items().Items(2), false, done);
        QVERIFY(screen(u"9999"_qs));
        QVERIFY(screen(u"9999"_qs)->SubWindow());
        // Destroying the router must take its handler off the manager, or a later click would call
        // into a deleted object.
        FRouter.reset();
        QVERIFY(!MenuManager->OnCommand);
    }

    // Each failure: one fixed message naming the entry and what was tried.
    void failures_data()
    {
        QTest::addColumn<TRunStyle>("style");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("message");
        // The entry as the menu shows it: its caption without the access-key mark.
        const QString entry = u"메뉴 \"시험 항목(T)\": "_qs;
        // Each row expects exactly one error text: the shared prefix followed by what the entry
        // lacked or what failed.
        QTest::newRow("module screen without a code") << rsDLL << QString() << QString() << QString()
                                                      << entry + u"열 화면의 코드가 없습니다."_qs;
        QTest::newRow("form not registered") << rsForm << u"7001"_qs << QString() << QString()
                                             << entry + u"화면 7001의 양식이 프로그램에 등록되어 있지 않습니다."_qs;
        QTest::newRow("map without a frame") << rsMap << u"7002"_qs << QString() << QString()
                                             << entry + u"모듈을 찾을 프레임이 매개변수에 없습니다."_qs;
        // NOFRAME matches no module, while the file's map entry names TESTFRAME, so the frame
        // search comes back empty.
        QTest::newRow("map to an unknown frame") << rsMap << u"7002"_qs << QString() << u"NOFRAME"_qs
                                                 << entry + u"프레임 NOFRAME을(를) 가진 모듈을 찾을 수 없습니다."_qs;
        // Parameters of two spaces count as no address, so blank text is treated like an empty
        // one.
        QTest::newRow("web page without an address") << rsURL << u"7003"_qs << QString() << u"  "_qs
                                                     << entry + u"열 주소가 경로에도 매개변수에도 없습니다."_qs;
        QTest::newRow("browser without an address") << rsExplorer << u"7004"_qs << QString() << QString()
                                                     << entry + u"열 주소가 경로에도 매개변수에도 없습니다."_qs;
        QTest::newRow("program without a path") << rsApplication << u"7005"_qs << QString() << u"-x"_qs
                                                << entry + u"실행할 프로그램이 경로에 없습니다."_qs;
        QTest::newRow("program that is not there")
            << rsApplication << u"7005"_qs << u"/nonexistent/tool"_qs << QString()
            << entry + u"프로그램 /nonexistent/tool을(를) 실행할 수 없습니다: 파일이 없습니다."_qs;
        // A bare program name with no slash fails with the same file-not-found text as the missing
        // absolute path above.
        QTest::newRow("program not in PATH")
            << rsApplication << u"7005"_qs << u"no-such-tool-anywhere"_qs << QString()
            << entry + u"프로그램 no-such-tool-anywhere을(를) 실행할 수 없습니다: 파일이 없습니다."_qs;
        // ./menu.dat exists, because entry() writes it into the folder the program runs in, but it
        // has no execute bit.
        QTest::newRow("program that is a plain file")
            << rsApplication << u"7005"_qs << u"./menu.dat"_qs << QString()
            << entry + u"프로그램 ./menu.dat을(를) 실행할 수 없습니다: 실행할 수 있는 파일이 아닙니다."_qs;
        // rsCommand needs a handler set through SetHandler; with none, the router reports an error
        // instead of doing nothing silently.
        QTest::newRow("command without a handler") << rsCommand << u"7006"_qs << QString() << QString()
                                                   << entry + u"이 명령을 처리할 곳이 프로그램에 없습니다."_qs;
    }
    void failures()
    {
        QFETCH(TRunStyle, style);
        QFETCH(QString, code);
        QFETCH(QString, path);
        QFETCH(QString, parameters);
        QFETCH(QString, message);
        FRouter->Run(entry(style, code, path, parameters));
        // Comparing against a one-item list also proves the failure is reported only once.
        QCOMPARE(FPrompter->Errors, QStringList{message});
        QVERIFY(FPrompter->Messages.isEmpty());
        // On failure nothing may open: no form and no browser page.
        QVERIFY(TVrelForm::Forms().isEmpty());
        QVERIFY(FBrowser.Opened.isEmpty());
        // No message speaks of a module for an entry that has none.
        if (style != rsDLL && style != rsMap)
            QVERIFY(!message.contains(u"모듈"_qs) && !message.contains(u"Module"_qs));
    }

    // What opens a screen: rsDLL the module of its code, rsForm the
    // registered form, rsMap the module of its frame under its own code;
    // each an MDI child with its own position file.
    void screens_data()
    {
        QTest::addColumn<TRunStyle>("style");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("caption");
        QTest::newRow("rsDLL") << rsDLL << u"9999"_qs << QString() << u"[9999] test"_qs;
        QTest::newRow("rsForm") << rsForm << u"7000"_qs << QString() << u"[7000] application form"_qs;
        // Code 7100 has no module of its own; lowercase testframe still finds the map entry for
        // TESTFRAME, and the 9999 form opens under ScreenID 7100.
        QTest::newRow("rsMap") << rsMap << u"7100"_qs << u"testframe"_qs << u"[9999] test"_qs;
    }
    void screens()
    {
        QFETCH(TRunStyle, style);
        QFETCH(QString, code);
        QFETCH(QString, parameters);
        QFETCH(QString, caption);
        // Registered before the entry is run, so the rsForm row can find code 7000; the other rows
        // do not use it.
        FRouter->RegisterForm(u"7000"_qs, [] { return new TAppForm; });
        const TMenuCollectionItem &e = entry(style, code, QString(), parameters);
        FRouter->Run(e);
        TVrelForm *form = screen(code);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), caption);
        QVERIFY(form->SubWindow());
        QCOMPARE(FHost->Area->subWindowList().size(), 1);
        // Once more: the open window comes to the front, no second one.
        FRouter->Run(e);
        QCOMPARE(FHost->Area->subWindowList().size(), 1);
        // A distinctive geometry set before closing, so the reopening can prove the place came
        // back from the position file.
        form->SubWindow()->setGeometry(30, 40, 300, 200);
        form->SubWindow()->close();
        // Closing only queues the deletions; running them here empties Forms() before the checks.
        runDeferredDeletes();
        QVERIFY(TVrelForm::Forms().isEmpty());
        // The position file is named by the entry's code, so the map row writes 7100.sav, not
        // 9999.sav.
        QVERIFY(QFile::exists(FDir->filePath(code + u".sav"_qs)));
        QCOMPARE(WindowUsageList->Count(), 0);
        FRouter->Run(e);
        QVERIFY(screen(code));
        // The geometry 30, 40, 300, 200 set before closing is restored from code.sav on the third
        // run.
        QCOMPARE(screen(code)->SubWindow()->geometry(), QRect(30, 40, 300, 200));
        QVERIFY(FPrompter->Errors.isEmpty() && FPrompter->Messages.isEmpty());
    }

    // rsURL: through the web page opener with the address resolved from
    // the menu file's folder; without one, in the browser with a note in the
    // status bar. rsExplorer: always the browser.
    void addresses_data()
    {
        QTest::addColumn<TRunStyle>("style");
        QTest::addColumn<bool>("opener");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("url"); // "@" stands for the menu file's folder
        QTest::addColumn<bool>("inBrowser");
        // help.html is relative, so it resolves against the menu file's folder into a file URL.
        QTest::newRow("web page, relative file") << rsURL << true << u"help.html"_qs << QString()
                                                 << u"file://@/help.html"_qs << false;
        QTest::newRow("web page, address in the parameters")
            << rsURL << true << QString() << u"https://example.com/a?b=c"_qs << u"https://example.com/a?b=c"_qs
            << false;
        // With both set, the path wins: /path is opened and /param ignored.
        QTest::newRow("web page, path before parameters")
            << rsURL << true << u"https://example.com/path"_qs << u"https://example.com/param"_qs
            << u"https://example.com/path"_qs << false;
        // No opener is set in this row, so rsURL falls back to the browser and leaves a note in
        // the status bar.
        QTest::newRow("web page without an opener") << rsURL << false << u"help.html"_qs << QString()
                                                    << u"file://@/help.html"_qs << true;
        // rsExplorer goes to the browser even though an opener is set.
        QTest::newRow("browser") << rsExplorer << true << u"https://example.com/x"_qs << QString()
                                 << u"https://example.com/x"_qs << true;
        QTest::newRow("browser, absolute file") << rsExplorer << false << u"/tmp/x y.html"_qs << QString()
                                                << u"file:///tmp/x y.html"_qs << true;
    }
    void addresses()
    {
        QFETCH(TRunStyle, style);
        QFETCH(bool, opener);
        QFETCH(QString, path);
        QFETCH(QString, parameters);
        QFETCH(QString, url);
        QFETCH(bool, inBrowser);
        QList<QUrl> inside;
        if (opener)
            FRouter->SetWebPageOpener([&](const QUrl &u, const TMenuCollectionItem &e) {
                inside.append(u);
                return e.Command() == u"7200"_qs;
            });
        FRouter->Run(entry(style, u"7200"_qs, path, parameters));
        const QUrl expected(QString(url).replace(u"@"_qs, FDir->path()));
        QCOMPARE(FBrowser.Opened, inBrowser ? QList<QUrl>{expected} : QList<QUrl>{});
        // The opener sees the URL only in rsURL rows that stay inside; rsExplorer never reaches
        // it.
        QCOMPARE(inside, inBrowser || style == rsExplorer ? QList<QUrl>{} : QList<QUrl>{expected});
        const QString status = FHost->Window.statusBar()->currentMessage();
        // The status note is expected only when rsURL had to fall back to the browser; rsExplorer
        // shows none.
        QCOMPARE(status.contains(u"브라우저에서 엽니다"_qs), style == rsURL && inBrowser);
        QVERIFY(FPrompter->Errors.isEmpty());
    }

    // rsApplication: the program with its parameters split as a command
    // line, quotes respected, nothing expanded, in the menu file's folder.
    void program_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QStringList>("arguments");
        // Runs of spaces collapse: a b  c gives three arguments, with no empty one between b and
        // c.
        QTest::newRow("words") << u"a b  c"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        // Double quotes group words and are removed; single quotes inside them are kept as text.
        QTest::newRow("quoted") << u"\"two words\" 한글 \"'single'\""_qs
                                << QStringList{u"two words"_qs, u"한글"_qs, u"'single'"_qs};
        // Shell characters pass through as plain arguments: $HOME;touch stays one word, and * and
        // `id` are not expanded.
        QTest::newRow("no shell") << u"$HOME;touch x `id` |cat *"_qs
                                  << QStringList{u"$HOME;touch"_qs, u"x"_qs, u"`id`"_qs, u"|cat"_qs, u"*"_qs};
        QTest::newRow("none") << QString() << QStringList();
    }
    void program()
    {
        QFETCH(QString, parameters);
        QFETCH(QStringList, arguments);
        const QString writer = argumentWriter();
        QVERIFY(!writer.isEmpty());
        const QString out = u"args.txt"_qs; // relative: the program runs in the menu file's folder
        // The first parameter is the output name the writer takes as its first argument; the rest
        // are what the row checks.
        FRouter->Run(entry(rsApplication, u"7300"_qs, writer, out + u' ' + parameters));
        QVERIFY(FPrompter->Errors.isEmpty());
        QFile written(FDir->filePath(out));
        // The program runs apart from the test, so the file is polled for up to ten seconds; the
        // script's final rename means it is complete once it exists.
        QTRY_VERIFY_WITH_TIMEOUT(written.exists(), 10000);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QStringList seen = QString::fromUtf8(written.readAll()).split(u'\n');
        // Every argument ends with a newline, so split leaves one empty string at the end; with no
        // arguments the file is empty and split gives just that string.
        seen.removeLast();
        QCOMPARE(seen, arguments);
        // No file x may appear, showing that touch in the parameters never ran as a command.
        QVERIFY(!QFile::exists(FDir->filePath(u"x"_qs)));
    }

    // The application's handlers replace the standard actions; an empty
    // handler gives the standard action back. rsNone does nothing.
    void handlers()
    {
        QStringList ran;
        FRouter->SetHandler(rsCommand, [&](const TMenuCollectionItem &e) { ran.append(e.Command()); });
        // The rsDLL handler prefixes the code so its call can be told apart from the rsCommand one
        // in the list.
        FRouter->SetHandler(rsDLL, [&](const TMenuCollectionItem &e) { ran.append(u"dll "_qs + e.Command()); });
        FRouter->Run(entry(rsCommand, u"7400"_qs));
        FRouter->Run(entry(rsDLL, u"9999"_qs));
        QCOMPARE(ran, (QStringList{u"7400"_qs, u"dll 9999"_qs}));
        // With a handler for rsDLL, the module screen is not opened; the handler replaces that
        // action.
        QVERIFY(TVrelForm::Forms().isEmpty());
        // A null handler restores the standard rsDLL action, which then opens screen 9999.
        FRouter->SetHandler(rsDLL, nullptr);
        FRouter->Run(entry(rsDLL, u"9999"_qs));
        QVERIFY(screen(u"9999"_qs));
        // rsNone with code 9999 must neither open a second form nor show any prompt.
        FRouter->Run(entry(rsNone, u"9999"_qs));
        QCOMPARE(TVrelForm::Forms().size(), 1);
        QVERIFY(FPrompter->Errors.isEmpty() && FPrompter->Messages.isEmpty());
    }
};

// Creates the application object the widgets need and runs each private slot, with init and
// cleanup around every test.
QTEST_MAIN(TestCommandRouter)
#include "tst_commandrouter.moc"
