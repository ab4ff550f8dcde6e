#include "ModuleFixture.h"
#include "ScriptedPrompter.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

// Opening screens from their codes with the loader: the styles, the starting
// link, instance limits and bringing to the front, with the sample modules and
// with screen 9999 (a class registered here, a library without one).
Q_DECLARE_METATYPE(TVrelOpenStatus)
Q_DECLARE_METATYPE(TVrelOpenFailure)

class TestOpenScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuleFixture> FFramework;
    std::unique_ptr<TMdiHost> FHost;
    std::unique_ptr<QTemporaryDir> FSaved;
    ScriptedPrompter FNoDialogs; // a message box nobody expects must not block

    TVrelModuleLoader &loader() { return *ModuleLoader; }
    QList<QMdiSubWindow *> children() const { return FHost->Area->subWindowList(); }
    int usage(const QString &key) const
    {
        const qsizetype i = WindowUsageList->IndexOf(key);
        return i < 0 ? 0 : WindowUsageList->Objects(i)->UseCount();
    }
    // Opens screen 9999 (the test class) with these settings.
    void useTestScreen(int maxInstance = 0, const QString &moduleName = "tr9999.so")
    {
        loader().SetModulePath(VREL_TEST_MODULE_DIR);
        TTestScreenSetup::MaxInstance = maxInstance;
        TTestScreenSetup::ModuleName = moduleName;
        TTestScreenSetup::InitSize = QSize(0, 0);
        TTestScreenSetup::Received.clear();
    }
    static TVrelForm *formOf(QMdiSubWindow *sub) { return qobject_cast<TVrelForm *>(sub->widget()); }

private slots:
    void init()
    {
        FFramework = std::make_unique<TModuleFixture>();
        FHost = std::make_unique<TMdiHost>();
        FSaved = std::make_unique<QTemporaryDir>();
        loader().SetSavePath(FSaved->path() + u'/');
        loader().SetPrefix("tr");
        loader().SetModulePath(VREL_BIN_DIR "/Screen/");
    }
    void cleanup()
    {
        FHost.reset();
        FFramework.reset();
    }

    void styles_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("0 MDI child") << 0;
        QTest::newRow("1 modeless") << 1;
        QTest::newRow("2 modal") << 2;
        QTest::newRow("7 hidden") << 7;
    }
    void styles()
    {
        QFETCH(int, style);
        TTestScreenClass registered;
        useTestScreen();
        TVrelLink link;
        link.SetCommand("Start");
        bool modalSeen = false;
        if (style == 2)
            QTimer::singleShot(0, this, [&] {
                TVrelForm *form = TVrelForm::Forms().value(0);
                modalSeen = form && form->isVisible() && form->isModal() && form->Monitor() == 2;
                form->close();
            });
        const TVrelOpenResult result = loader().TryOpen("9999", 2, style, &link, QString());
        QCOMPARE(result.Status(), TVrelOpenStatus::Opened);
        QVERIFY(result.Message().isEmpty());
        QCOMPARE(result.Form(), style == 2 ? nullptr : TVrelForm::Forms().value(0));
        QCOMPARE(TTestScreenSetup::Received, style == 0 ? QStringList{"Start"} : QStringList{});
        QCOMPARE(children().size(), style == 0 ? 1 : 0);
        if (style == 2) {
            QVERIFY(modalSeen);
            QVERIFY(TVrelForm::Forms().isEmpty()); // freed when the modal loop ended
            QCOMPARE(usage("tr9999.so"), 0);
            QCOMPARE(loader().UseList().Count(), 0);
            return;
        }
        QCOMPARE(TVrelForm::Forms().size(), 1);
        TVrelForm *form = TVrelForm::Forms().first();
        QCOMPARE(form->Monitor(), 2);
        QCOMPARE(form->isVisible(), style != 7);
        QCOMPARE(form->isWindow(), style != 0);
        QCOMPARE(usage("tr9999.so"), 1);
        QCOMPARE(form->Caption(), u"[9999] test"_qs);
        if (style != 0)
            QCOMPARE(form->size(), QSize(300, 200));
    }

    // Without a position file a screen opens with the client size of its
    // description, or InitWidth and InitHeight where set, in every style; the
    // frame of an MDI child adds to that size. A window of its own is centred
    // over the main window.
    void openingSizeInEveryStyle_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("style");
        QTest::addColumn<QSize>("initSize");
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("list, MDI child") << "1000" << 0 << QSize(0, 0) << QSize(741, 465);
        QTest::newRow("form without layout, MDI child") << "1010" << 0 << QSize(0, 0) << QSize(635, 337);
        QTest::newRow("list, modeless") << "1000" << 1 << QSize(0, 0) << QSize(741, 465);
        QTest::newRow("form without layout, modal") << "1010" << 2 << QSize(0, 0) << QSize(635, 337);
        QTest::newRow("initial size, MDI child") << "9999" << 0 << QSize(420, 260) << QSize(420, 260);
        QTest::newRow("initial width only, MDI child") << "9999" << 0 << QSize(420, 0) << QSize(420, 200);
        QTest::newRow("initial size, modeless") << "9999" << 1 << QSize(420, 260) << QSize(420, 260);
        QTest::newRow("initial size, modal") << "9999" << 2 << QSize(420, 260) << QSize(420, 260);
    }
    void openingSizeInEveryStyle()
    {
        QFETCH(QString, code);
        QFETCH(int, style);
        QFETCH(QSize, initSize);
        QFETCH(QSize, clientSize);
        TTestScreenClass registered;
        if (code == "9999") {
            useTestScreen();
            TTestScreenSetup::InitSize = initSize;
        }
        QSize seen;
        QPoint centre;
        const auto look = [&] {
            TVrelForm *form = TVrelForm::Forms().value(0);
            QVERIFY(form && form->isVisible());
            seen = form->size();
            centre = form->geometry().center();
        };
        if (style == 2)
            QTimer::singleShot(0, this, [&] {
                look();
                TVrelForm::Forms().value(0)->close();
            });
        loader().Open(code, 0, style, nullptr, QString());
        if (style != 2)
            look();
        // A dialog has its 확인 and 취소 in a row below the form's own controls.
        QCOMPARE(seen.width(), clientSize.width());
        if (style == 2)
            QVERIFY(seen.height() > clientSize.height());
        else
            QCOMPARE(seen, clientSize);
        if (style == 0) {
            const QMdiSubWindow *sub = children().value(0);
            QVERIFY(sub);
            QVERIFY(sub->width() > clientSize.width());
            QVERIFY(sub->height() > clientSize.height());
            QCOMPARE(sub->widget()->size(), clientSize);
        } else {
            // A window of its own first appears over the main window, not in a corner.
            const QPoint over = FHost->Window.geometry().center();
            QVERIFY2((centre - over).manhattanLength() <= 8,
                     qPrintable(QString("centre %1,%2, main window's %3,%4")
                                    .arg(centre.x()).arg(centre.y()).arg(over.x()).arg(over.y())));
        }
    }

    // A refused open brings the open screen forward, but a screen created
    // hidden (a style other than 0, 1, 2) is not shown by it.
    void refusedOpenLeavesAHiddenScreenHidden()
    {
        TTestScreenClass registered;
        useTestScreen();
        loader().Open("9999", 0, 7, nullptr, QString());
        QCOMPARE(TVrelForm::Forms().size(), 1);
        TVrelForm *hidden = TVrelForm::Forms().constFirst();
        QVERIFY(hidden->isHidden());
        loader().Open("9999", 0, 1, nullptr, QString());
        QCOMPARE(TVrelForm::Forms().size(), 1);
        QVERIFY(hidden->isHidden());
        QCOMPARE(usage("tr9999.so"), 1);
    }

    // Screen 9998 sends a link made of literals in its module's read-only
    // data; screen 9999 keeps its texts. They stay readable after the module
    // is unloaded, since the link holds copies of its own.
    void keptLinkTextsOutliveTheModule()
    {
        TTestScreenClass registered;
        useTestScreen();
        TTestScreenSetup::ReceivedTexts.clear();
        loader().Open("9999", 0, 0, nullptr, QString());
        loader().Open("9998", 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 2);
        TVrelForm *sender = TVrelForm::Forms().constLast();
        QCOMPARE(sender->ScreenID(), u"9998"_qs);
        sender->close();
        runDeferredDeletes();
        loader().CollectGarbage();
        QVERIFY(!isMapped(VREL_TEST_MODULE_DIR "tr9998.so"));
        QCOMPARE(TTestScreenSetup::ReceivedTexts,
                 (QStringList{"literal command", "literal module", "9998", "9999", "literal name=literal value"}));
    }

    // Screen 9998 opens screen 9003, which states no ScreenID, by a literal
    // code; the code stays the opened screen's ScreenID after the module
    // that opened it has been unloaded.
    void screenIdOutlivesTheModuleThatOpenedIt()
    {
        useTestScreen();
        loader().Open("9998", 0, 0, nullptr, QString());
        TVrelForm *opener = TVrelForm::Forms().constLast();
        TVrelLink open;
        open.SetCommand("Open");
        SendLinkMessage(opener, open);
        QCOMPARE(TVrelForm::Forms().size(), 2);
        TVrelForm *opened = TVrelForm::Forms().constLast();
        opener->SetSavePosition(false);
        opener->SetOnLinkSend(nullptr);
        children().first()->close();
        runDeferredDeletes();
        loader().CollectGarbage();
        QVERIFY(!isMapped(VREL_TEST_MODULE_DIR "tr9998.so"));
        QCOMPARE(TVrelForm::Forms(), QList<TVrelForm *>{opened});
        QCOMPARE(opened->ScreenID(), u"9003"_qs);
    }

    // Screen 1000 (MaxInstance 0): the second open brings the first window
    // to the front instead of opening another.
    void secondOpenBringsTheFirstToFront()
    {
        loader().Open("1000", 0, 0, nullptr, QString());
        loader().Open("1010", 0, 0, nullptr, u"신규고객"_qs);
        QVERIFY(FNoDialogs.Messages.isEmpty());
        QCOMPARE(children().size(), 2);
        QCOMPARE(formOf(FHost->Area->activeSubWindow())->ScreenID(), u"1010"_qs);
        loader().Open("1000", 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 2);
        QCOMPARE(usage("tr1000.so"), 1);
        QCOMPARE(formOf(FHost->Area->activeSubWindow())->ScreenID(), u"1000"_qs);
        QCOMPARE(useCountOf("tr1000.so"), 1);
    }

    void maxInstanceTwoAllowsThree()
    {
        TTestScreenClass registered;
        useTestScreen(2);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused another window of screen 9999"));
        for (int i = 0; i < 4; ++i)
            loader().Open("9999", 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 3);
        QCOMPARE(usage("tr9999.so"), 3);
        children().first()->close();
        runDeferredDeletes();
        QCOMPARE(children().size(), 2);
        QCOMPARE(usage("tr9999.so"), 2);
        loader().Open("9999", 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 3);
        TVrelForm::FreeAll();
    }

    // A module listed in the window usage with no open screen of it (an
    // admission taken by hand): refused, nothing counted, nothing brought to
    // the front.
    void listedButNoOpenScreen()
    {
        loader().Open("1010", 0, 0, nullptr, QString());
        QMdiSubWindow *active = FHost->Area->activeSubWindow();
        QVERIFY(AcquireWindowUsage("tr9999.so"));
        TTestScreenClass registered;
        useTestScreen(5);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tr9999.so refused a window of screen 9999"));
        loader().Open("9999", 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 1);
        QCOMPARE(usage("tr9999.so"), 1);
        QCOMPARE(FHost->Area->activeSubWindow(), active);
    }

    // Windows are counted under the library that made them, whatever the
    // form's ModuleName says: test modules that allow two windows, with the
    // ModuleName of the original in a copy that was not renamed, none at all,
    // or their own in other letter case. Both windows are admitted, closing
    // them gives everything back, and the screen opens again.
    void windowsCountedByTheirLibrary_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("logged"); // a ModuleName naming another library is logged
        QTest::newRow("ModuleName of the original") << "9002" << true;
        QTest::newRow("empty ModuleName") << "9003" << false;
        QTest::newRow("ModuleName in other letter case") << "9004" << true;
    }
    void windowsCountedByTheirLibrary()
    {
        QFETCH(QString, code);
        QFETCH(bool, logged);
        const QString library = "tr" + code + ".so";
        for (int open = 0; logged && open < 3; ++open)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(library + " made a form whose ModuleName"));
        loader().SetModulePath(VREL_TEST_MODULE_DIR);
        loader().Open(code, 0, 0, nullptr, QString());
        loader().Open(code, 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 2);
        QCOMPARE(usage(library), 2);
        QCOMPARE(formOf(children().first())->ModuleName(), library);
        for (QMdiSubWindow *sub : children())
            sub->close();
        runDeferredDeletes();
        QCOMPARE(usage(library), 0);
        QCOMPARE(useCountOf(library), 0);
        loader().CollectGarbage();
        QVERIFY(!isMapped(VREL_TEST_MODULE_DIR + library));
        loader().Open(code, 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 1);
    }

    // A copy of module 9001 that was not renamed (tr9002.so, ModuleName
    // "tr9001.so"), open beside the original: closing the copy gives back its
    // own library, never the original's, which stays loaded under its open
    // window.
    void closingACopyKeepsTheOriginalLoaded()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tr9002.so made a form whose ModuleName tr9001.so"));
        loader().SetModulePath(VREL_TEST_MODULE_DIR);
        loader().Open("9001", 0, 0, nullptr, QString());
        loader().Open("9002", 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 2);
        children().last()->close();
        runDeferredDeletes();
        loader().CollectGarbage();
        QCOMPARE(useCountOf("tr9001.so"), 1);
        QCOMPARE(usage("tr9001.so"), 1);
        QVERIFY(isMapped(VREL_TEST_MODULE_DIR "tr9001.so"));
        QVERIFY(!isMapped(VREL_TEST_MODULE_DIR "tr9002.so"));
        TVrelForm *original = formOf(children().first());
        QCOMPARE(original->ScreenID(), u"9001"_qs);
        original->resize(300, 150); // its code is still mapped
        children().first()->close();
        runDeferredDeletes();
        loader().CollectGarbage();
        QVERIFY(!isMapped(VREL_TEST_MODULE_DIR "tr9001.so"));
    }

    // What TryOpen says came of an open, what the user was told and which
    // window it hands back: a first window; a screen of one window that is
    // open already (brought to the front, nothing to tell); a screen whose
    // three windows are open (its first comes to the front, and the user
    // learns how many may be open); a module that is not there; a window
    // count that lists the module while none of its screens is open.
    void tryOpenSaysWhatHappened_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("maxInstance");
        QTest::addColumn<int>("openBefore");
        QTest::addColumn<bool>("countedByHand");
        QTest::addColumn<TVrelOpenStatus>("status");
        QTest::addColumn<TVrelOpenFailure>("failure");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        const auto none = TVrelOpenFailure::None;
        QTest::newRow("first window") << "9999" << 0 << 0 << false << TVrelOpenStatus::Opened << none << 0
                                      << "" << "";
        QTest::newRow("one window, open") << "9999" << 0 << 1 << false << TVrelOpenStatus::BroughtToFront
                                          << none << 1 << "" << "";
        QTest::newRow("three windows, open")
            << "9999" << 2 << 3 << false << TVrelOpenStatus::RefusedByLimit << none << 3
            << u"화면 9999은(는) 한 번에 3개까지만 열 수 있습니다"_qs
            << "tr9999.so refused another window of screen 9999 - at most 3 may be open at a time";
        QTest::newRow("module missing")
            << "4242" << 0 << 0 << false << TVrelOpenStatus::Failed << TVrelOpenFailure::ModuleMissing << 0
            << u"Module tr4242.so을(를) 찾을 수 없습니다\n찾아본 폴더: "_qs
                   + QDir::toNativeSeparators(QDir(VREL_TEST_MODULE_DIR).absolutePath())
            << "tr4242.so not found in " + QDir(VREL_TEST_MODULE_DIR).absolutePath();
        QTest::newRow("counted, none open")
            << "9999" << 0 << 0 << true << TVrelOpenStatus::Failed << TVrelOpenFailure::NotAdmitted << 0
            << u"화면 9999을(를) 열 수 없습니다\ntr9999.so의 창 수(1)가 열린 화면과 맞지 않습니다"_qs
            << "tr9999.so refused a window of screen 9999 - its window count is 1 but no open screen is "
               "counted under it";
    }
    void tryOpenSaysWhatHappened()
    {
        QFETCH(QString, code);
        QFETCH(int, maxInstance);
        QFETCH(int, openBefore);
        QFETCH(bool, countedByHand);
        QFETCH(TVrelOpenStatus, status);
        QFETCH(TVrelOpenFailure, failure);
        QFETCH(int, limit);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        TTestScreenClass registered;
        useTestScreen(maxInstance);
        for (int open = 0; open < openBefore; ++open)
            loader().Open(code, 0, 0, nullptr, QString());
        if (countedByHand)
            QVERIFY(AcquireWindowUsage("tr9999.so"));
        const QList<TVrelForm *> before = TVrelForm::Forms();
        if (!before.isEmpty())
            FHost->Area->setActiveSubWindow(children().last());
        ScriptedPrompter prompter;
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(logged));
        const TVrelOpenResult result = loader().TryOpen(code, 0, 0, nullptr, QString());
        QCOMPARE(result.Status(), status);
        QCOMPARE(result.Failure(), failure);
        QCOMPARE(result.Limit(), limit);
        QCOMPARE(result.FileName(), "tr" + code + ".so");
        QCOMPARE(result.Message(), message);
        QCOMPARE(prompter.Messages, message.isEmpty() ? QStringList() : QStringList{message});
        switch (status) {
        case TVrelOpenStatus::Opened:
            QCOMPARE(TVrelForm::Forms().size(), before.size() + 1);
            QCOMPARE(result.Form(), TVrelForm::Forms().constLast());
            break;
        case TVrelOpenStatus::BroughtToFront:
        case TVrelOpenStatus::RefusedByLimit:
            QCOMPARE(TVrelForm::Forms(), before);
            QCOMPARE(result.Form(), before.constFirst());
            QCOMPARE(formOf(FHost->Area->activeSubWindow()), before.constFirst());
            break;
        case TVrelOpenStatus::Failed:
            QCOMPARE(TVrelForm::Forms(), before);
            QCOMPARE(result.Form(), nullptr);
            QVERIFY(!result.Reason().isEmpty() || failure == TVrelOpenFailure::NotAdmitted);
            break;
        }
    }

    // A failed load gives its admission back: later opens are not refused.
    void failedLoadGivesTheAdmissionBack()
    {
        ScriptedPrompter prompter;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tr9999.so registers no form class"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tr4242.so not found"));
        useTestScreen();
        loader().Open("9999", 0, 0, nullptr, QString()); // no class registered
        QCOMPARE(WindowUsageList->Count(), 0);
        loader().Open("4242", 0, 0, nullptr, QString()); // no library
        QCOMPARE(WindowUsageList->Count(), 0);
        QCOMPARE(prompter.Messages.size(), 2);
        QVERIFY(prompter.Messages.last().startsWith(u"Module tr4242.so을(를) 찾을 수 없습니다\n"_qs));
        TTestScreenClass registered;
        loader().Open("9999", 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 1);
        TVrelForm::FreeAll();
    }

    // A form made by Load, never admitted, still counts its module down when
    // it goes; then the next open is admitted as a first window.
    void unadmittedFormCountsDown()
    {
        loader().Open("1000", 0, 0, nullptr, QString());
        TVrelForm *loose = loader().Load("1000");
        delete loose;
        QCOMPARE(usage("tr1000.so"), 0);
        loader().Open("1000", 0, 0, nullptr, QString());
        QCOMPARE(children().size(), 2);
        TVrelForm::FreeAll();
    }

    void openModalReturnsTheResult()
    {
        QTimer::singleShot(0, this, [] { TVrelForm::Forms().value(0)->SetModalResult(mrOk); });
        QCOMPARE(loader().OpenModal("1010"), int(mrOk));
        runDeferredDeletes();
        QVERIFY(TVrelForm::Forms().isEmpty());
        QCOMPARE(loader().KillList().Count(), 1);
    }

    // Close the customer list: its position file is written; open it again:
    // the position comes back.
    void positionComesBack()
    {
        loader().Open("1000", 0, 0, nullptr, QString());
        QMdiSubWindow *sub = children().first();
        sub->setGeometry(40, 30, 600, 400);
        sub->close();
        runDeferredDeletes();
        QVERIFY(children().isEmpty());
        QVERIFY(QFileInfo::exists(FSaved->filePath("1000.sav")));
        loader().CollectGarbage();
        QVERIFY(!IsClassRegistered("TVrel1000"));

        loader().Open("1000", 0, 0, nullptr, QString());
        QCOMPARE(children().first()->geometry(), QRect(40, 30, 600, 400));
    }

    void sampleFormDescriptions_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<bool>("statusBar");
        QTest::newRow("custlist") << "1000" << u"[1000] 고객리스트"_qs << QSize(741, 465) << true;
        QTest::newRow("custreg") << "1010" << u"[1010] 신규고객 등록"_qs << QSize(635, 337) << false;
    }
    void sampleFormDescriptions()
    {
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QFETCH(QSize, clientSize);
        QFETCH(bool, statusBar);
        TVrelForm *form = loader().Load(code);
        QVERIFY(form);
        QCOMPARE(form->objectName(), "Vrel" + code);
        QCOMPARE(form->Caption(), caption);
        QCOMPARE(form->size(), clientSize);
        QCOMPARE(form->ScreenID(), code);
        QCOMPARE(form->ModuleName(), "tr" + code + ".so");
        QCOMPARE(form->ModuleInfo().Version(), u"1.00.00"_qs);
        QVERIFY(!form->ModuleInfo().Author().isEmpty());
        QVERIFY(form->ModuleInfo().Description().isEmpty());
        QCOMPARE(form->MaxInstance(), 0);
        QCOMPARE(form->Group(), -1);
        QVERIFY(form->SavePosition() && form->Options().IsEmpty());
        QCOMPARE(form->font().families().value(0), u"굴림체"_qs);
        QCOMPARE(form->font().pixelSize(), 12);
        auto *bar = form->findChild<TVrelStatusBar *>("StatusBar1");
        QCOMPARE(bar != nullptr, statusBar);
        if (bar) {
            QCOMPARE(bar->PanelCount(), 2);
            QCOMPARE(bar->PanelWidth(0), 120);
            QCOMPARE(bar->PanelWidth(1), 50);
            form->show();
            QCOMPARE(bar->geometry(), QRect(0, 446, 741, 19));
            form->DisplayMessage("ignored"); // named StatusBar1, not STATUSBAR
            QVERIFY(bar->PanelText(0).isEmpty() && bar->PanelText(1).isEmpty());
        }
        delete form;
    }

private:
    int useCountOf(const QString &name)
    {
        const qsizetype i = loader().UseList().IndexOf(name);
        return i < 0 ? 0 : loader().UseList().Objects(i)->Count();
    }
};

QTEST_MAIN(TestOpenScreen)
#include "tst_openscreen.moc"
