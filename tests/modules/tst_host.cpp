#include "DemoMenu.h"
#include "HostApplication.h"
#include "HostWindow.h"
#include "MenuFixture.h"
#include "ModuleFixture.h"
#include "ScriptedPrompter.h"
#include "vrelIniFile.h"
#include "vrelMenuCheck.h"

#include <QDesktopServices>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets or unsets (a null value) an environment variable while it lasts.
class TEnvironmentScope {
public:
    TEnvironmentScope(const char *name, const QString &value) : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~TEnvironmentScope()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TEnvironmentScope(const TEnvironmentScope &) = delete;
    TEnvironmentScope &operator=(const TEnvironmentScope &) = delete;

private:
    const char *FName;
    QByteArray FOld;
    bool FHad;
};

const QString kModuleDir = QDir::cleanPath(QStringLiteral(VREL_TEST_MODULE_DIR)) + u'/';
const QString kNoFolder = QStringLiteral("/nonexistent/Screen");

} // namespace

// The whole way in the host: a menu file, the menu bar built from it, a click
// on a command item, the screen module opened by its code.
class TestHost : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuleFixture> FFramework;
    std::unique_ptr<THostWindow> FWindow;
    std::unique_ptr<QTemporaryDir> FDir;
    ScriptedPrompter FNoDialogs;

    static QString sample() { return QStringLiteral(VREL_TEST_DATA "/../../examples/sample.dat"); }
    static QString demo() { return QStringLiteral(VREL_TEST_DATA "/../../examples/host/demo.dat"); }

    // The sample with every entry's screen style set to `style`.
    QString sampleWithStyle(int style)
    {
        TMenuCollection menu;
        menu.SetSaveMode(smText);
        if (!menu.LoadFromFile(sample()))
            return QString();
        for (qsizetype i = 0; i < menu.Count(); ++i)
            menu.Items(i)->SetScreenStyle(style);
        const QString path = FDir->filePath("styled.dat");
        menu.SaveToFile(path);
        return path;
    }

    // The built menu item of screen `code`.
    QAction *menuItem(const QString &code)
    {
        for (auto *item : FWindow->menuBar()->findChildren<TMenuItemAccess *>())
            if (item->Command() == code)
                return item;
        return nullptr;
    }
    QList<QMdiSubWindow *> children() const { return FWindow->MdiArea()->subWindowList(); }
    // The built item whose text is `caption`.
    QAction *item(const QString &caption) const
    {
        for (QAction *action : FWindow->menuBar()->findChildren<QAction *>())
            if (action->text() == caption)
                return action;
        return nullptr;
    }
    void trigger(const QString &caption)
    {
        QAction *action = item(caption);
        QVERIFY2(action, qPrintable(caption));
        action->trigger();
    }
    QMdiSubWindow *subWindowOf(const QString &code) const
    {
        for (QMdiSubWindow *sub : children())
            if (auto *form = qobject_cast<TVrelForm *>(sub->widget()); form && form->ScreenID() == code)
                return sub;
        return nullptr;
    }
    QString status() const { return FWindow->statusBar()->currentMessage(); }

public slots:
    void openUrl(const QUrl &url) { FOpened.append(url); }

private:
    QList<QUrl> FOpened;

private slots:
    void init()
    {
        FFramework = std::make_unique<TModuleFixture>();
        FDir = std::make_unique<QTemporaryDir>();
        ModuleLoader->SetSavePath(FDir->path() + u'/');
        FWindow = std::make_unique<THostWindow>();
        FWindow->show();
    }
    void cleanup()
    {
        FWindow.reset();
        FFramework.reset();
        QVERIFY(FNoDialogs.Messages.isEmpty());
        QVERIFY(FNoDialogs.Errors.isEmpty());
    }

    void menuBarFromTheSample()
    {
        QVERIFY(FWindow->OpenMenu(sample(), 65535, false));
        QStringList titles;
        for (QAction *action : FWindow->menuBar()->actions())
            titles.append(action->text());
        QCOMPARE(titles, (QStringList{u"고객관리"_qs, u"창"_qs}));
        QVERIFY(menuItem("1000") && menuItem("1010"));
        QVERIFY(FWindow->windowTitle().endsWith("sample.dat"));
    }

    // The sample's screens are ordinary forms (screen style 1).
    void sampleOpensModelessScreens()
    {
        QVERIFY(FWindow->OpenMenu(sample(), 65535, false));
        menuItem("1000")->trigger();
        menuItem("1010")->trigger();
        QCOMPARE(TVrelForm::Forms().size(), 2);
        for (TVrelForm *form : TVrelForm::Forms())
            QVERIFY(form->isWindow() && form->isVisible());
        menuItem("1000")->trigger();
        QCOMPARE(TVrelForm::Forms().size(), 2);
    }

    // As MDI children: open, open again (brought to front), close (position
    // file written), open again (position restored).
    void wholeWayAsMdiChildren()
    {
        QVERIFY(FWindow->OpenMenu(sampleWithStyle(0), 65535, false));
        menuItem("1000")->trigger();
        QCOMPARE(children().size(), 1);
        QMdiSubWindow *list = children().first();
        QCOMPARE(list->widget()->windowTitle(), u"[1000] 고객리스트"_qs);
        menuItem("1010")->trigger();
        QCOMPARE(children().size(), 2);
        QVERIFY(FWindow->MdiArea()->activeSubWindow() != list);

        menuItem("1000")->trigger();
        QCOMPARE(children().size(), 2);
        QCOMPARE(FWindow->MdiArea()->activeSubWindow(), list);

        list->setGeometry(50, 60, 500, 300);
        list->close();
        runDeferredDeletes();
        QCOMPARE(children().size(), 1);
        QVERIFY(QFileInfo::exists(FDir->filePath("1000.sav")));

        menuItem("1000")->trigger();
        QCOMPARE(children().size(), 2);
        QMdiSubWindow *again = FWindow->MdiArea()->activeSubWindow();
        QCOMPARE(again->widget()->windowTitle(), u"[1000] 고객리스트"_qs);
        QCOMPARE(again->geometry(), QRect(50, 60, 500, 300));
    }

    // The committed demo menu is what its generator writes, byte for byte.
    void demoMenuIsGenerated()
    {
        const QString written = FDir->filePath("demo.dat");
        WriteDemoMenu(written);
        QFile generated(written), committed(demo());
        QVERIFY(generated.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly));
        QCOMPARE(committed.readAll(), generated.readAll());
    }

    void demoMenuBar()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        QStringList titles;
        for (QAction *action : FWindow->menuBar()->actions())
            titles.append(action->text());
        QCOMPARE(titles, (QStringList{u"고객관리"_qs, u"링크"_qs, u"도구"_qs, u"창"_qs}));
        // Separators show as a line only, without the "-" of their caption.
        const QList<QAction *> all = FWindow->menuBar()->findChildren<QAction *>();
        QVERIFY(std::count_if(all.begin(), all.end(), [](QAction *a) { return a->isSeparator(); }) >= 3);
        for (QAction *action : all)
            if (action->isSeparator())
                QVERIFY(action->text().isEmpty());
    }

    // The screens of the demo menu open with their forms' client sizes (no
    // position file yet); the frame of a sub-window adds to that size.
    void demoScreensOpenWithTheirSize_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("mdiChild");
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("list") << u"[1000] 고객리스트"_qs << true << QSize(741, 465);
        QTest::newRow("new customer") << u"[1010] 신규고객 등록"_qs << true << QSize(635, 337);
        QTest::newRow("list, own window") << u"[1001] 고객리스트 (별도 창)"_qs << false << QSize(741, 465);
        QTest::newRow("new customer, dialog") << u"[1011] 신규고객 등록 (대화상자)"_qs << false << QSize(635, 337);
    }
    void demoScreensOpenWithTheirSize()
    {
        QFETCH(QString, caption);
        QFETCH(bool, mdiChild);
        QFETCH(QSize, clientSize);
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        QSize seen;
        bool modal = false;
        QTimer::singleShot(0, this, [&] {
            if (TVrelForm *form = TVrelForm::Forms().value(0); form && form->isModal()) {
                modal = true;
                seen = form->size();
                form->close();
            }
        });
        trigger(caption);
        if (!modal) {
            QCOMPARE(TVrelForm::Forms().size(), 1);
            TVrelForm *form = TVrelForm::Forms().constFirst();
            QCOMPARE(form->SubWindow() != nullptr, mdiChild);
            seen = form->size();
            if (mdiChild) {
                QVERIFY(form->SubWindow()->width() > clientSize.width());
                QVERIFY(form->SubWindow()->height() > clientSize.height());
            }
        }
        // A dialog has its 확인 and 취소 below the form's own controls.
        QCOMPARE(seen.width(), clientSize.width());
        QCOMPARE(seen.height() > clientSize.height(), modal);
        if (!modal)
            QCOMPARE(seen, clientSize);
    }

    // Closing writes the position file with the size the screen opened with;
    // the next opening restores that place and size.
    void demoScreenComesBackWhereItWas()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        trigger(u"[1010] 신규고객 등록"_qs);
        QMdiSubWindow *sub = subWindowOf("1010");
        QVERIFY(sub);
        const QRect opened = sub->geometry();
        sub->close();
        runDeferredDeletes();
        QVERIFY(children().isEmpty());
        const TVrelIniFile ini(FDir->filePath("1010.sav"));
        QCOMPARE(int(ini.ReadInteger("POSITION", "WIDTH", 0)), opened.width());
        QCOMPARE(int(ini.ReadInteger("POSITION", "HEIGHT", 0)), opened.height());

        trigger(u"[1010] 신규고객 등록"_qs);
        sub = subWindowOf("1010");
        QVERIFY(sub);
        QCOMPARE(sub->geometry(), opened);
        QCOMPARE(sub->widget()->size(), QSize(635, 337));
    }

    // The demo menu passes every check of the menu checker, with the
    // sample modules' folder and the demo's group names.
    void demoMenuPassesTheChecks()
    {
        TMenuCollection menu;
        BuildDemoMenu(menu);
        TMenuCheckOptions options;
        options.ModuleDir = QStringLiteral(VREL_BIN_DIR "/Screen");
        options.GroupNames = QStringList{u"관리자"_qs, u"영업"_qs, u"조회"_qs};
        QStringList findings;
        for (const TMenuFinding &finding : CheckMenuList(menu, options))
            findings.append(finding.Text);
        QCOMPARE(findings, QStringList());
        // Every run style has an entry.
        QSet<int> styles;
        for (qsizetype i = 0; i < menu.Count(); ++i)
            styles.insert(menu.Items(i)->RunStyle());
        QCOMPARE(styles.size(), 8);
    }

    // Each variant of a screen keeps a position file of its own: the list
    // as a window of its own (1001, the same module) does not take the
    // place of the MDI child (1000).
    void variantsKeepTheirOwnPlace()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        trigger(u"[1000] 고객리스트"_qs);
        subWindowOf("1000")->setGeometry(10, 20, 400, 300);
        subWindowOf("1000")->close();
        runDeferredDeletes();
        trigger(u"[1001] 고객리스트 (별도 창)"_qs);
        QCOMPARE(TVrelForm::Forms().size(), 1);
        TVrelForm *own = TVrelForm::Forms().constFirst();
        QCOMPARE(own->ScreenID(), u"1001"_qs);
        QVERIFY(own->isWindow());
        own->close();
        runDeferredDeletes();
        QVERIFY(QFileInfo::exists(FDir->filePath("1000.sav")));
        QVERIFY(QFileInfo::exists(FDir->filePath("1001.sav")));
        trigger(u"[1000] 고객리스트"_qs);
        QCOMPARE(subWindowOf("1000")->geometry(), QRect(10, 20, 400, 300));
    }

    // The 도구 menu: the host's own form as an MDI child, the help page
    // shipped beside the menu in the browser (no web engine in this
    // window: the status bar says so).
    void demoTools()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        trigger(u"[9100] 작업 메모"_qs);
        QVERIFY(subWindowOf("9100"));
        QCOMPARE(subWindowOf("9100")->widget()->windowTitle(), u"[9100] 작업 메모"_qs);
        QDesktopServices::setUrlHandler(u"file"_qs, this, "openUrl");
        FOpened.clear();
        trigger(u"도움말 (프로그램 안에서)"_qs);
        trigger(u"도움말 (브라우저에서)"_qs);
        QDesktopServices::unsetUrlHandler(u"file"_qs);
        const QUrl page = QUrl::fromLocalFile(QFileInfo(QStringLiteral(VREL_TEST_DATA "/../../examples/host/demo-help.html")).absoluteFilePath());
        QCOMPARE(FOpened, (QList<QUrl>{page, page}));
        QVERIFY(QFileInfo(page.toLocalFile()).isFile());
    }

    // A link acts on the active screen: sent from the screen it is meant
    // for, it says where it goes instead of that the screen is not open.
    void linkFromItsOwnReceiver()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        trigger(u"[1010] 신규고객 등록"_qs);
        trigger(u"고객 선택 보내기 (1000 → 1010)"_qs);
        QCOMPARE(status(), u"[1010] 신규고객 등록: 이 링크는 화면 1010(으)로 보내는 링크입니다. 다른 화면을 활성화하고 보내십시오."_qs);
    }

    // The host follows its menu file: a new version shows in the menu bar
    // while the open screens stay.
    void hostFollowsItsMenuFile()
    {
        const QString file = FDir->filePath("live.dat");
        QVERIFY(QFile::copy(demo(), file));
        QVERIFY(FWindow->OpenMenu(file, 65535, false));
        trigger(u"[1000] 고객리스트"_qs);
        TMenuCollection menu;
        BuildDemoMenu(menu);
        menu.Items(0)->SetCaption(u"고객"_qs);
        writeMenuFile(menu, file + u".new"_qs);
        QVERIFY(::rename(QFile::encodeName(file + u".new"_qs).constData(), QFile::encodeName(file).constData()) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"고객"_qs), 1500);
        QVERIFY(subWindowOf("1000"));
        QVERIFY(!item(u"고객관리"_qs));
    }

    // A screen shown as a dialog has 확인 and 취소 and closes on Esc.
    void dialogScreenHasButtons_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Esc") << u"esc"_qs;
        QTest::newRow("취소") << u"취소"_qs;
        QTest::newRow("확인") << u"확인"_qs;
    }
    void dialogScreenHasButtons()
    {
        QFETCH(QString, answer);
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        QStringList buttons;
        bool closed = false;
        QTimer::singleShot(0, this, [&] {
            TVrelForm *form = TVrelForm::Forms().value(0);
            if (!form || !form->isModal())
                return;
            for (QPushButton *button : form->findChildren<QPushButton *>())
                if (button->parent()->inherits("QDialogButtonBox")) {
                    buttons.append(button->text());
                    if (button->text() == answer)
                        button->click();
                }
            if (answer == u"esc")
                QTest::keyClick(form, Qt::Key_Escape);
            closed = !form->isVisible();
            if (!closed)
                form->close(); // not to hang the test
        });
        trigger(u"[1011] 신규고객 등록 (대화상자)"_qs);
        QVERIFY(closed);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{u"취소"_qs, u"확인"_qs}));
        runDeferredDeletes();
        QVERIFY(TVrelForm::Forms().isEmpty());
    }

    // A screen of its own window is listed in 창 after the MDI children,
    // and stays above the main window (a window of the main window's).
    void windowListNamesSeparateWindows()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        trigger(u"[1010] 신규고객 등록"_qs);
        trigger(u"[1001] 고객리스트 (별도 창)"_qs);
        QMenu *menu = item(u"창"_qs)->menu();
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction *action : menu->actions().mid(6))
            texts.append(action->text());
        QCOMPARE(texts, (QStringList{u"&1 [1010] 신규고객 등록"_qs, u"&2 [1000] 고객리스트"_qs}));
        TVrelForm *own = TVrelForm::Forms().constLast();
        QVERIFY(own->isWindow());
        QCOMPARE(own->parentWidget(), FWindow.get());
    }

    // A shortcut that two usable entries share is said once in the status
    // bar, naming both.
    void shortcutGivenTwice()
    {
        TMenuCollection menu;
        addEntry(menu, u"화면"_qs, 3);
        addEntry(menu, u"가"_qs).SetHotKey(u"Ctrl+K"_qs);
        addEntry(menu, u"나"_qs).SetHotKey(u"Ctrl+K"_qs);
        addEntry(menu, u"다"_qs).SetHotKey(u"Ctrl+J"_qs);
        const QString file = FDir->filePath("twice.dat");
        writeMenuFile(menu, file);
        QVERIFY(FWindow->OpenMenu(file, 65535, false));
        QCOMPARE(status(), u"단축키 Ctrl+K이(가) 여러 항목에 있어 어느 것도 실행되지 않습니다: 가, 나"_qs);
    }

    // The window menu: six commands, then the open screens; choosing a screen
    // activates it, and "close all" closes every one.
    void demoWindowMenu()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        trigger(u"[1000] 고객리스트"_qs);
        trigger(u"[1010] 신규고객 등록"_qs);
        QMenu *menu = item(u"창"_qs)->menu();
        QVERIFY(menu);
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->text());
        QCOMPARE(texts.mid(6), (QStringList{u"&1 [1000] 고객리스트"_qs, u"&2 [1010] 신규고객 등록"_qs}));
        QCOMPARE(FWindow->MdiArea()->activeSubWindow(), subWindowOf("1010"));
        menu->actions().at(6)->trigger();
        QCOMPARE(FWindow->MdiArea()->activeSubWindow(), subWindowOf("1000"));

        menu->actions().at(1)->trigger(); // 수평 바둑판식: one above another
        QCOMPARE(subWindowOf("1000")->x(), subWindowOf("1010")->x());
        QVERIFY(subWindowOf("1000")->y() != subWindowOf("1010")->y());
        menu->actions().at(2)->trigger(); // 수직 바둑판식: side by side
        QCOMPARE(subWindowOf("1000")->y(), subWindowOf("1010")->y());
        QVERIFY(subWindowOf("1000")->x() != subWindowOf("1010")->x());

        menu->actions().at(4)->trigger(); // close all
        runDeferredDeletes();
        QVERIFY(children().isEmpty());
        QVERIFY(TVrelForm::Forms().isEmpty());
    }

    // A link from the list to the new-customer form and back: the command
    // entries send from the active screen to the screens of their code.
    void demoLinkToTheDetailAndBack()
    {
        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        const QString there = u"고객 선택 보내기 (1000 → 1010)"_qs;
        const QString back = u"등록 결과 돌려주기 (1010 → 1000)"_qs;
        trigger(there);
        QCOMPARE(status(), u"링크를 보낼 화면이 없습니다. 먼저 화면을 여십시오."_qs);

        trigger(u"[1000] 고객리스트"_qs);
        trigger(there);
        QVERIFY2(status().contains(u"화면 1010이(가) 열려 있지 않아"_qs), qPrintable(status()));

        trigger(u"[1010] 신규고객 등록"_qs);
        FWindow->MdiArea()->setActiveSubWindow(subWindowOf("1000"));
        trigger(there);
        QCOMPARE(status(), u"[1010] 신규고객 등록 ← [1000] 고객리스트: 링크 \"고객선택\" (고객번호=1001)"_qs);

        FWindow->MdiArea()->setActiveSubWindow(subWindowOf("1010"));
        trigger(back);
        QCOMPARE(status(), u"[1000] 고객리스트 ← [1010] 신규고객 등록: 링크 \"등록결과\" (등록결과=완료)"_qs);
    }

    // The application's set-up: Korean button texts in message boxes, and the
    // application's icon on the screens' sub-windows.
    void hostApplicationSetUp()
    {
        QVERIFY(SetUpHostApplication(*qApp));
        QMessageBox box(QMessageBox::Question, "x", "y", QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), u"확인"_qs);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), u"취소"_qs);

        QVERIFY(FWindow->OpenMenu(demo(), 65535, false));
        trigger(u"[1000] 고객리스트"_qs);
        const QImage shown = subWindowOf("1000")->windowIcon().pixmap(16, 16).toImage();
        QCOMPARE(shown, HostIcon().pixmap(16, 16).toImage());
    }

    // Where the host loads modules from: --modules, otherwise the variable,
    // otherwise the Screen folder beside the program (no folder chosen).
    void moduleFolderChosen_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("variable"); // null: not set
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("error");
        QTest::newRow("neither") << QString() << QString() << QString() << QString();
        QTest::newRow("the option") << kModuleDir << QString() << kModuleDir << QString();
        QTest::newRow("the variable") << QString() << kModuleDir << kModuleDir << QString();
        QTest::newRow("the variable set empty") << QString() << u""_qs << QString() << QString();
        QTest::newRow("the option wins") << kModuleDir << kNoFolder << kModuleDir << QString();
        QTest::newRow("a relative folder, made absolute")
            << u"."_qs << QString() << QDir::currentPath() + u'/' << QString();
        QTest::newRow("an option naming no folder")
            << kNoFolder << kModuleDir << QString() << u"--modules: the module folder %1 does not exist"_qs.arg(kNoFolder);
        QTest::newRow("a variable naming no folder")
            << QString() << kNoFolder << QString()
            << u"VREL_MODULE_PATH: the module folder %1 does not exist"_qs.arg(kNoFolder);
        QTest::newRow("a file, not a folder")
            << sample() << QString() << QString()
            << u"--modules: the module folder %1 is not a folder"_qs.arg(QFileInfo(sample()).absoluteFilePath());
    }
    void moduleFolderChosen()
    {
        QFETCH(QString, option);
        QFETCH(QString, variable);
        QFETCH(QString, folder);
        QFETCH(QString, error);
        const TEnvironmentScope scope(kModulePathVariable, variable);
        QString reported = u"stale"_qs;
        QCOMPARE(ChosenModuleFolder(option, reported), folder);
        QCOMPARE(reported, error);
    }

    // A screen opens from the folder the variable names, as the program
    // sets it up: a module that is in no Screen folder.
    void screenFromTheChosenFolder()
    {
        const TEnvironmentScope scope(kModulePathVariable, kModuleDir);
        QString error;
        ModuleLoader->SetModulePath(ChosenModuleFolder(QString(), error));
        TMenuCollection menu;
        addEntry(menu, u"시험"_qs, 1);
        TMenuCollectionItem &screen = addEntry(menu, u"[9001] 시험 화면"_qs);
        screen.SetCommand(u"9001"_qs);
        screen.SetScreenStyle(0);
        const QString file = FDir->filePath("modules.dat");
        writeMenuFile(menu, file);
        QVERIFY(FWindow->OpenMenu(file, 65535, false));
        menuItem("9001")->trigger();
        QVERIFY(subWindowOf("9001"));
        QVERIFY(isMapped(kModuleDir + u"tr9001.so"_qs));
    }

    // The program refuses a module folder that is not there before its
    // window opens, and its help names the option and the variable.
    void programChecksTheModuleFolder_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("option") << QStringList{u"--modules"_qs, kNoFolder} << QString()
                                << ("VrelHost: --modules: the module folder " + kNoFolder.toUtf8() + " does not exist\n");
        QTest::newRow("variable") << QStringList() << kNoFolder
                                  << ("VrelHost: VREL_MODULE_PATH: the module folder " + kNoFolder.toUtf8()
                                      + " does not exist\n");
    }
    void programChecksTheModuleFolder()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, variable);
        QFETCH(QByteArray, error);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!variable.isNull())
            environment.insert(QLatin1StringView(kModulePathVariable), variable);
        QProcess host;
        host.setProcessEnvironment(environment);
        host.start(QStringLiteral(VREL_BIN_DIR "/VrelHost"), args + QStringList{sample()});
        QVERIFY(host.waitForFinished(60000));
        QCOMPARE(host.exitCode(), 2);
        const QByteArray reported = host.readAllStandardError(); // after the toolkit's notes, if any
        QVERIFY2(reported.endsWith(error), reported.constData());

        host.start(QStringLiteral(VREL_BIN_DIR "/VrelHost"), {u"--help"_qs});
        QVERIFY(host.waitForFinished(60000));
        const QByteArray help = host.readAllStandardOutput();
        QVERIFY2(help.contains("--modules <DIR>") && help.contains("VREL_MODULE_PATH"), help.constData());
    }

    // Level 0 grants nothing: the entries are disabled, or left out with --hide.
    void levelWithoutGrant_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("disabled") << false;
        QTest::newRow("hidden") << true;
    }
    void levelWithoutGrant()
    {
        QFETCH(bool, hide);
        QVERIFY(FWindow->OpenMenu(sample(), 0, hide));
        QAction *customers = nullptr;
        for (QAction *action : FWindow->menuBar()->actions())
            if (action->text() == u"고객관리"_qs)
                customers = action;
        if (hide)
            QVERIFY(!customers);
        else
            QVERIFY(customers && !customers->isEnabled());
    }
};

QTEST_MAIN(TestHost)
#include "tst_host.moc"
