/*
 * Qt Test suite that checks the screen form base TVrelForm on forms built directly in the test:
 * position files, status messages, closing in each window style, the system menu entry, focus and
 * enabling, and link routing. Each test gets a fresh module fixture, MDI host and temporary save
 * directory from init. cleanup resets the host and fixture and then requires that no form is still
 * registered in TVrelForm::Forms(), so any form a test leaves behind must be freed by that
 * teardown. The helpers build forms, put them into the host's MDI area and seed the
 * "<ScreenID>.sav" position files. TMessageRecorder, installed as an event filter, observes the
 * TVrelMessage events that reach the main window or a form.
 */
#include "ModuleFixture.h"
#include "ScriptedPrompter.h"
#include "vrelIniFile.h"
#include "vrelStatusBar.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Records every screen message that reaches a widget (the main window).
class TMessageRecorder : public QObject {
public:
    // Code of each TVrelMessage event seen, in the order they arrived.
    QList<int> Codes;
    // Command of the carried link, appended only for messages that carry one, so it can be shorter
    // than Codes.
    QStringList Commands;
    // Only observes: returning false lets the watched object still handle every event, so
    // recording does not change the behaviour under test.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The event type is compared with the registered custom type that TVrelMessage reports,
        // and other events pass untouched.
        if (event->type() == TVrelMessage::MessageType()) {
            // The cast is sound because the type check above has already identified the event as a
            // TVrelMessage.
            auto *message = static_cast<TVrelMessage *>(event);
            Codes.append(message->Code());
            if (message->Link())
                Commands.append(message->Link()->Command());
        }
        return false;
    }
};

// The screen form base on forms made in the test: position files, status
// messages, closing, the system menu entry, links and their routes.
class TestScreenForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TModuleFixture> FFramework;
    // Provides the MDI area (Area) and the main window (Window) that the tests embed forms in and
    // watch.
    std::unique_ptr<TMdiHost> FHost;
    // Temporary directory used as the loader's save path, so position files never leak between
    // tests.
    std::unique_ptr<QTemporaryDir> FSaved;

    // The group defaults to -1, the same as a new form's default. The fixed 300x200 size lets
    // tests see which dimension a call changed, e.g. the height staying 200 in initControlsOnShow.
    TVrelForm *newScreen(const QString &screenId, int group = -1)
    {
        auto *form = new TVrelForm;
        form->SetScreenID(screenId);
        form->SetGroup(group);
        form->resize(300, 200);
        return form;
    }
    // addSubWindow wraps the form in a QMdiSubWindow, and showing the form makes that sub-window
    // visible, which the geometry and close tests rely on.
    QMdiSubWindow *asMdiChild(TVrelForm *form)
    {
        QMdiSubWindow *sub = FHost->Area->addSubWindow(form);
        form->show();
        return sub;
    }
    // For "1000" this is "<temp dir>/1000.sav", the same name the error text in
    // unwritablePositionFileDoesNotStopDestruction expects.
    QString positionFile(const QString &screenId) const { return FSaved->filePath(screenId + ".sav"); }
    // True only if the open, the full write and the flush all succeed; nodiscard makes callers
    // wrap it in QVERIFY. The file closes when it goes out of scope.
    [[nodiscard]] bool writePosition(const QString &screenId, const QByteArray &text)
    {
        QFile file(positionFile(screenId));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
    }

private slots:
    void init()
    {
        FFramework = std::make_unique<TModuleFixture>();
        FHost = std::make_unique<TMdiHost>();
        FSaved = std::make_unique<QTemporaryDir>();
        // The path ends in a slash; the expected error text "missing/" + "1000.sav" shows the file
        // name is appended directly to it.
        ModuleLoader->SetSavePath(FSaved->path() + u'/');
    }
    void cleanup()
    {
        // The host goes before the fixture; the check below then shows that this teardown freed
        // every form the test left behind.
        FHost.reset();
        FFramework.reset();
        QVERIFY(TVrelForm::Forms().isEmpty());
    }

    void newFormDefaults()
    {
        // A stack form is destroyed at the end of the test, so it does not trip cleanup's
        // empty-Forms check.
        TVrelForm form;
        QCOMPARE(form.Group(), -1);
        QCOMPARE(form.MaxInstance(), 0);
        QVERIFY(form.SavePosition());
        QVERIFY(form.Options().IsEmpty());
        QCOMPARE(form.ModuleInfo().Version(), u"1.0.0.0"_qs);
        QVERIFY(form.ModuleInfo().Author().isEmpty() && form.ModuleInfo().Description().isEmpty());
        QCOMPARE(form.LinkMenuItems().Count(), 0);
        QCOMPARE(form.LinkMenuItems().Owner(), &form);
        QCOMPARE(form.Params().Count(), 0);
        QCOMPARE(form.InitWidth(), 0);
        QCOMPARE(form.InitHeight(), 0);
        QCOMPARE(form.Monitor(), 0);
        // The form has no parent, so setting a parent caption leaves ParentCaption empty.
        form.SetParentCaption("x");
        QVERIFY(form.ParentCaption().isEmpty());
        // Constructing a form registers it in Forms() at once, without showing it.
        QVERIFY(TVrelForm::Forms().contains(&form));
        TVrelForm other;
        // Each form gets its own Handle, which links later use to tell senders apart.
        QVERIFY(other.Handle() != form.Handle());
    }

    void loadScreenPosition_data()
    {
        // In the expected rectangle, -1 means "keep the sub-window's own value", as the
        // comparisons in loadScreenPosition apply it.
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<int>("initWidth");
        QTest::addColumn<int>("initHeight");
        QTest::addColumn<QRect>("expected");
        // All four keys given: the sub-window takes exactly the stored bounds.
        QTest::newRow("all keys") << QByteArray("[POSITION]\r\nLEFT=10\r\nTOP=20\r\nWIDTH=400\r\nHEIGHT=250\r\n")
                                  << 0 << 0 << QRect(10, 20, 400, 250);
        // Section and key names are read in lower case too; negative LEFT and TOP are clamped to
        // 0.
        QTest::newRow("negative left and top") << QByteArray("[position]\nleft=-30\ntop=-4\nwidth=410\nheight=260\n")
                                               << 0 << 0 << QRect(0, 0, 410, 260);
        // A missing WIDTH keeps the current width, so the expected width becomes 333 from the
        // geometry set in the test.
        QTest::newRow("missing width keeps it") << QByteArray("[POSITION]\nLEFT=5\nTOP=6\nHEIGHT=270\n")
                                                << 0 << 0 << QRect(5, 6, -1, 270);
        // A value that is not a number reads as 0 for LEFT, while the absent WIDTH and HEIGHT keep
        // their values.
        QTest::newRow("not a number reads as default") << QByteArray("[POSITION]\nLEFT=x\nTOP=7\n")
                                                       << 0 << 0 << QRect(0, 7, -1, -1);
        // With no file and both initial sizes set, the form's client area becomes 500x320 and the
        // position is kept.
        QTest::newRow("no file, initial size") << QByteArray() << 500 << 320 << QRect(-1, -1, 500, 320);
        // Only one initial size is set, so nothing changes; both must be nonzero.
        QTest::newRow("no file, one initial size") << QByteArray() << 800 << 0 << QRect(-1, -1, -1, -1);
    }
    void loadScreenPosition()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, initWidth);
        QFETCH(int, initHeight);
        QFETCH(QRect, expected);
        // Rows with an empty byte array write no file at all.
        if (!file.isEmpty())
            QVERIFY(writePosition("1000", file));
        TVrelForm *form = newScreen("1000");
        QMdiSubWindow *sub = asMdiChild(form);
        // A known geometry before loading makes "unchanged" checkable: each -1 in the expected
        // rectangle maps to 33, 44, 333 or 222.
        sub->setGeometry(33, 44, 333, 222);
        form->SetInitWidth(initWidth);
        form->SetInitHeight(initHeight);
        form->LoadScreenPosition();
        const QRect before(33, 44, 333, 222);
        if (file.isEmpty() && initWidth && initHeight) {
            // The initial size is the form's client size; the frame adds to it.
            QCOMPARE(sub->pos(), before.topLeft());
            QCOMPARE(form->size(), expected.size());
            return;
        }
        // For example, "not a number reads as default" expects x 0, the y from the file (7), and
        // width 333 and height 222 kept.
        QCOMPARE(sub->x(), expected.x() < 0 ? before.x() : expected.x());
        QCOMPARE(sub->y(), expected.y() < 0 ? before.y() : expected.y());
        QCOMPARE(sub->width(), expected.width() < 0 ? before.width() : expected.width());
        QCOMPARE(sub->height(), expected.height() < 0 ? before.height() : expected.height());
    }

    void maximizedFirstChildKeepsEverything()
    {
        QVERIFY(writePosition("1000", "[POSITION]\nLEFT=10\nTOP=20\nWIDTH=400\nHEIGHT=250\n"));
        // A maximized MDI child already in the area makes the later load leave the new sub-window
        // untouched, despite the position file and both initial sizes.
        asMdiChild(newScreen("2000"))->showMaximized();
        TVrelForm *form = newScreen("1000");
        form->SetInitWidth(500);
        form->SetInitHeight(300);
        QMdiSubWindow *sub = asMdiChild(form);
        const QRect before = sub->geometry();
        form->LoadScreenPosition();
        QCOMPARE(sub->geometry(), before);
    }

    void initControlsOnShow()
    {
        TVrelForm *form = newScreen("1000");
        form->SetInitWidth(800);
        // Shown as a top-level window, the form takes InitWidth 800 on show. InitHeight is 0, so
        // the height stays 200 from newScreen.
        form->show();
        QCOMPARE(form->width(), 800);
        QCOMPARE(form->height(), 200);
    }

    // Closing an MDI child frees form and sub-window, writes the position
    // file with the sub-window's bounds and gives back the module's window.
    void closingAnMdiChildSavesAndFrees()
    {
        // Registers a use of the module's window; the count of zero after closing shows that
        // freeing the form gave it back.
        QVERIFY(AcquireWindowUsage("trtest.so"));
        TVrelForm *form = newScreen("1000");
        form->SetModuleName("trtest.so");
        // QPointer turns null when its object is deleted, so the deletion can be checked without a
        // dangling pointer.
        QPointer<TVrelForm> alive(form);
        QPointer<QMdiSubWindow> sub = asMdiChild(form);
        sub->setGeometry(12, 34, 456, 321);
        QVERIFY(sub->close());
        // Pending deferred deletes are run before checking, so a deletion queued by closing has
        // happened by then.
        runDeferredDeletes();
        QVERIFY(!alive);
        QVERIFY(!sub);
        QCOMPARE(FHost->Area->subWindowList().size(), 0);
        QCOMPARE(WindowUsageList->Count(), 0);
        // The file holds the sub-window's bounds (12, 34, 456, 321), not the form's; the -1
        // defaults make a missing key fail the comparison.
        const TVrelIniFile ini(positionFile("1000"));
        QCOMPARE(ini.ReadInteger("POSITION", "LEFT", -1), 12);
        QCOMPARE(ini.ReadInteger("POSITION", "TOP", -1), 34);
        QCOMPARE(ini.ReadInteger("POSITION", "WIDTH", -1), 456);
        QCOMPARE(ini.ReadInteger("POSITION", "HEIGHT", -1), 321);
    }

    void closingFreesInEveryStyle_data()
    {
        QTest::addColumn<int>("style"); // 0 MDI child (closed from the form), 1 modeless, 2 modal
        QTest::newRow("mdi child") << 0;
        QTest::newRow("modeless") << 1;
        QTest::newRow("modal") << 2;
    }
    void closingFreesInEveryStyle()
    {
        QFETCH(int, style);
        TVrelForm *form = newScreen("1000");
        QPointer<TVrelForm> alive(form);
        // The -5 sentinel is checked only on the modal path, where ShowModal must replace it.
        int result = -5;
        if (style == 0) {
            QPointer<QMdiSubWindow> sub = asMdiChild(form);
            QVERIFY(form->close());
            runDeferredDeletes();
            QVERIFY(!sub);
        } else if (style == 1) {
            form->show();
            QVERIFY(form->close());
        } else {
            // The zero-time timer fires inside ShowModal's event loop, and setting the modal
            // result ends that loop. Using the form as context drops the timer if the form dies
            // first.
            QTimer::singleShot(0, form, [form] { form->SetModalResult(mrOk); });
            result = form->ShowModal();
            QCOMPARE(result, int(mrOk));
        }
        // Whatever the style, the form must be deleted by now and the position file written.
        runDeferredDeletes();
        QVERIFY(!alive);
        QVERIFY(QFileInfo::exists(positionFile("1000")));
    }

    void closeHandlerMayKeepTheForm()
    {
        TVrelForm *form = newScreen("1000");
        // A close handler that sets caHide makes close succeed while only hiding the form; it
        // stays registered and cleanup frees it.
        form->OnClose = [](QObject *, TCloseAction &action) { action = caHide; };
        form->show();
        QVERIFY(form->close());
        runDeferredDeletes();
        QVERIFY(TVrelForm::Forms().contains(form));
        QVERIFY(!form->isVisible());
    }

    void positionNotSaved_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("savePosition");
        QTest::newRow("maximized") << true << true;
        QTest::newRow("SavePosition false") << false << false;
    }
    void positionNotSaved()
    {
        QFETCH(bool, maximized);
        QFETCH(bool, savePosition);
        // Old content that the test compares byte for byte afterwards, so any rewrite of the file
        // would show.
        const QByteArray old("[POSITION]\r\nLEFT=1\r\n");
        QVERIFY(writePosition("1000", old));
        TVrelForm *form = newScreen("1000");
        form->SetSavePosition(savePosition);
        QMdiSubWindow *sub = asMdiChild(form);
        if (maximized)
            sub->showMaximized();
        // Deleting the form directly runs the destructor, where the position is saved in the other
        // cases; here the file must be left as it was.
        delete form;
        QFile file(positionFile("1000"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }

    // A save directory that does not exist: the destructor reports it but
    // neither raises nor stops; the module and its window are still given back.
    void unwritablePositionFileDoesNotStopDestruction()
    {
        // Collects error boxes as text instead of showing them.
        ScriptedPrompter prompter;
        // A subdirectory that is never created, so writing the position file must fail.
        ModuleLoader->SetSavePath(FSaved->filePath("missing/"));
        QVERIFY(AcquireWindowUsage("trtest.so"));
        TVrelForm *form = newScreen("1000");
        form->SetModuleName("trtest.so");
        // An explicit save does throw EIniFileException; the delete that follows must not.
        QVERIFY_THROWS_EXCEPTION(EIniFileException, form->SaveScreenPosition());
        delete form;
        // The reported error names the full path of the file that could not be written.
        QCOMPARE(prompter.Errors, QStringList{"Unable to write to " + FSaved->filePath("missing/1000.sav")});
        QCOMPARE(WindowUsageList->Count(), 0);
        // The failed write does not create the missing directory.
        QVERIFY(!QFileInfo::exists(FSaved->filePath("missing")));
    }

    void displayMessage_data()
    {
        QTest::addColumn<QString>("barName");
        QTest::addColumn<int>("panels");
        QTest::addColumn<bool>("shown");
        // The bar is found by the object name STATUSBAR, in any letter case, and needs at least
        // two panels.
        QTest::newRow("STATUSBAR") << "STATUSBAR" << 2 << true;
        QTest::newRow("other letter case") << "StatusBar" << 3 << true;
        // A different name is not matched even though it starts the same, so nothing is shown.
        QTest::newRow("StatusBar1") << "StatusBar1" << 2 << false;
        QTest::newRow("one panel") << "STATUSBAR" << 1 << false;
    }
    void displayMessage()
    {
        QFETCH(QString, barName);
        QFETCH(int, panels);
        QFETCH(bool, shown);
        TVrelForm *form = newScreen("1000");
        auto *bar = new TVrelStatusBar(form);
        bar->setObjectName(barName);
        for (int i = 0; i < panels; ++i)
            bar->AddPanel(120);
        form->DisplayMessage(u"조회 완료"_qs);
        if (!shown) {
            for (int i = 0; i < panels; ++i)
                QVERIFY(bar->PanelText(i).isEmpty());
            return;
        }
        // Panel 0 gets a time stamp in the form hh:mm:ss.zzz, and panel 1 gets the text with one
        // leading space.
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$").match(bar->PanelText(0)).hasMatch());
        QCOMPARE(bar->PanelText(1), u" 조회 완료"_qs);
        // Message 3024 carries a text to the same place.
        TVrelMessage message(u"다음"_qs);
        QCoreApplication::sendEvent(form, &message);
        QCOMPARE(bar->PanelText(1), u" 다음"_qs);
        form->HideStatusBar();
        // HideStatusBar hides the same bar that received the messages.
        QVERIFY(bar->isHidden());
    }

    void popUpMessageIsPostedAndShowsNothing()
    {
        ScriptedPrompter prompter;
        TVrelForm *form = newScreen("1000");
        TMessageRecorder recorder;
        form->installEventFilter(&recorder);
        // The message is posted, not sent: nothing arrives until the event loop runs.
        form->PopUpMessage(17, "ignored");
        QVERIFY(recorder.Codes.isEmpty());
        QCoreApplication::processEvents();
        // After processing, exactly one cmPopUpMessage has arrived, and neither the code 17 nor
        // the text reaches the prompter.
        QCOMPARE(recorder.Codes, QList<int>{TVrelMessage::cmPopUpMessage});
        QVERIFY(prompter.Messages.isEmpty());
    }

    void sysMenuEntryOnlyWithTheOption_data()
    {
        QTest::addColumn<bool>("option");
        QTest::newRow("xoSysMenu") << true;
        QTest::newRow("no options") << false;
    }
    void sysMenuEntryOnlyWithTheOption()
    {
        QFETCH(bool, option);
        TVrelForm *form = newScreen("1000");
        if (option)
            form->SetOptions({xoSysMenu});
        // Loaded is called before the form is wrapped; the entry is then looked up by its text in
        // the sub-window's system menu.
        form->Loaded();
        QMdiSubWindow *sub = asMdiChild(form);
        QAction *found = nullptr;
        for (QAction *action : sub->systemMenu()->actions())
            if (action->text() == u"그룹 0"_qs)
                found = action;
        QCOMPARE(found != nullptr, option);
        if (found)
            QCOMPARE(found->data().toInt(), 8034);
    }

    void controlsAndFocus()
    {
        TVrelForm *form = newScreen("1000");
        auto *panel = new QWidget(form);
        auto *inner = new QLineEdit(panel);
        inner->setObjectName("eInner");
        auto *edit = new QLineEdit(form);
        edit->setObjectName("eName");
        form->show();
        form->activateWindow();
        // Only the form's direct children are disabled; the inner edit's own enabled flag is left
        // as it was.
        form->DisableControls();
        QVERIFY(!panel->isEnabled() && !edit->isEnabled());
        QVERIFY(inner->isEnabledTo(panel)); // its own state is kept
        form->EnableControls();
        QVERIFY(panel->isEnabled() && edit->isEnabled() && inner->isEnabled());
        // Controls are matched by object name without regard to letter case ("ENAME" finds
        // "eName"). QTRY_COMPARE waits because focus arrives through the event loop.
        form->FocusControl("ENAME");
        QTRY_COMPARE(form->focusWidget(), edit);
        form->FocusControl("nothing"); // no such control: nothing happens
        QCOMPARE(form->focusWidget(), edit);
    }

    void findRoot()
    {
        TVrelForm *outer = newScreen("1000");
        auto *frame = new QWidget(outer);
        // FindRoot walks up past plain widgets to the outermost TVrelForm, so a form inside a
        // frame inside outer gives outer.
        auto *inner = new TVrelForm(frame);
        QCOMPARE(inner->FindRoot(), outer);
        QCOMPARE(outer->FindRoot(), outer);
        TVrelForm *child = newScreen("1010");
        asMdiChild(child);
        // An MDI child is its own root, not anything inside the host.
        QCOMPARE(child->FindRoot(), child);
    }

    void printerSetupRunsTheDialogWithTheFormAsParent()
    {
        QWidget *parent = nullptr;
        // The setter returns the previous runner, which is restored before the assertion so a
        // failure cannot leave the hook replaced.
        const TPrinterSetupRunner previous = SetPrinterSetupRunner([&](QWidget *p) { parent = p; });
        TVrelForm *form = newScreen("1000");
        form->PrinterSetup();
        SetPrinterSetupRunner(previous);
        QCOMPARE(parent, form);
    }

    void mainWindowMessages()
    {
        TMessageRecorder recorder;
        FHost->Window.installEventFilter(&recorder);
        TVrelForm *form = newScreen("1000");
        form->ExecuteLinkMenu(form);
        form->ExecuteSetup(form);
        // Each call delivers one message with code 0 to the main window.
        QCOMPARE(recorder.Codes, (QList<int>{0, 0}));
        // A stMain link reaches the main window as a message that carries the link.
        form->SendLink("toMain", "", "", "", -1, stMain);
        QCOMPARE(recorder.Commands, QStringList{"toMain"});
    }

    // Routes, group and sender filters; OnLinkSend after every receiver.
    void linkRoutes_data()
    {
        QTest::addColumn<QString>("sender");   // object name of the sending form
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("receiver"); // ReceiverID
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("reached");
        QTest::addColumn<QString>("logged"); // in "vrel.link"
        // Forms: A (1000), B (1000, group 5), C (1010), D (9000, inside A).
        QTest::newRow("application, not the sender") << "A" << int(stApplication) << "" << -1
                                                     << QStringList{"B", "C", "D"} << "";
        // The group filter narrows it to B, the only form in group 5.
        QTest::newRow("group 5 only") << "C" << int(stApplication) << "" << 5 << QStringList{"B"} << "";
        QTest::newRow("group 7 reaches nobody") << "C" << int(stApplication) << "" << 7 << QStringList{} << "";
        // The window route matches ReceiverID against ScreenID, reaching both forms with 1000.
        QTest::newRow("window 1000") << "C" << int(stWindow) << "1000" << -1 << QStringList{"A", "B"} << "";
        QTest::newRow("window 1000 excludes sender") << "A" << int(stWindow) << "1000" << -1 << QStringList{"B"}
                                                     << "";
        // The ID is compared exactly, so " 1000" matches nobody, and a warning in category
        // vrel.link names the sender as "(no module)".
        QTest::newRow("window code with blank")
            << "C" << int(stWindow) << " 1000" << -1 << QStringList{}
            << R"(no open screen has the ScreenID " 1000" - the link "Refresh" from screen "1010" (no module) reached nobody)";
        // B has a module name, so the warning names "tr1000.so".
        QTest::newRow("window no screen has")
            << "B" << int(stWindow) << "1001" << -1 << QStringList{}
            << R"(no open screen has the ScreenID "1001" - the link "Refresh" from screen "1000" (tr1000.so) reached nobody)";
        // The container of D is the form that contains it, A.
        QTest::newRow("container of inner form") << "D" << int(stContainer) << "" << -1 << QStringList{"A"} << "";
        // A top-level form is its own container, and since the sender is excluded, nobody is
        // reached and nothing is logged.
        QTest::newRow("container of top-level is itself") << "A" << int(stContainer) << "" << -1 << QStringList{}
                                                          << "";
    }
    void linkRoutes()
    {
        QFETCH(QString, sender);
        QFETCH(int, target);
        QFETCH(QString, receiver);
        QFETCH(int, group);
        QFETCH(QStringList, reached);
        QFETCH(QString, logged);
        // Captures log lines for comparison with the logged column.
        TLogCapture captured;
        QStringList log;
        TVrelForm *a = newScreen("1000");
        TVrelForm *b = newScreen("1000", 5);
        TVrelForm *c = newScreen("1010");
        TVrelForm *d = new TVrelForm(new QWidget(a));
        d->SetScreenID("9000");
        b->SetModuleName("tr1000.so");
        const QList<TVrelForm *> forms{a, b, c, d};
        const QStringList names{"A", "B", "C", "D"};
        TVrelForm *from = nullptr;
        for (int i = 0; i < forms.size(); ++i) {
            forms[i]->setObjectName(names[i]);
            // Each receiver checks that the value travelled under "Key" and records its own name.
            forms[i]->SetOnLinkReceive([&log, name = names[i]](QObject *, TVrelLink &link) {
                QCOMPARE(link.Values("Key"), u"값"_qs);
                log.append(name);
            });
            if (names[i] == sender)
                from = forms[i];
        }
        int sent = 0;
        // OnLinkSend runs once, after every receiver, so "sent" is appended last to the expected
        // order.
        from->SetOnLinkSend([&](QObject *s, TVrelLink &link) {
            QCOMPARE(s, from);
            QCOMPARE(link.Command(), u"Refresh"_qs);
            ++sent;
            log.append("sent");
        });
        from->SendLink("Refresh", "Key", u"값"_qs, receiver, group, TLinkTarget(target));
        reached.append("sent");
        QCOMPARE(log, reached);
        QCOMPARE(sent, 1);
        QCOMPARE(captured.Lines, logged.isEmpty() ? QStringList() : QStringList{"vrel.link: " + logged});
    }

    void callersLinkReachesTheSenderToo()
    {
        TVrelForm *a = newScreen("1000");
        int received = 0;
        a->SetOnLinkReceive([&](QObject *, TVrelLink &) { ++received; });
        TVrelLink link;
        // A link without a sender handle reaches its sending form as well.
        a->SendLink(link);
        QCOMPARE(received, 1);
        // Once the sender handle is a's own, a is excluded, and the count stays 1.
        link.SetSenderHandle(a->Handle());
        a->SendLink(link);
        QCOMPARE(received, 1);
    }

    // A link handler that fails ends only its own handling: the error reaches
    // the standard error box, the other receivers and the sender go on.
    void failingLinkHandlerIsReported_data()
    {
        QTest::addColumn<bool>("libraryError");
        QTest::newRow("library error") << true;
        QTest::newRow("other error") << false;
    }
    void failingLinkHandlerIsReported()
    {
        QFETCH(bool, libraryError);
        ScriptedPrompter prompter;
        TVrelForm *a = newScreen("1000");
        TVrelForm *b = newScreen("1010");
        TVrelForm *c = newScreen("1010");
        QStringList log;
        b->SetOnLinkReceive([&](QObject *, TVrelLink &) {
            log.append("b");
            if (libraryError)
                throw EVrelError(u"링크 처리 실패"_qs);
            throw std::runtime_error("link failed");
        });
        c->SetOnLinkReceive([&](QObject *, TVrelLink &) { log.append("c"); });
        a->SendLink("Refresh", "", "", "1010", -1, stWindow);
        log.append("sent");
        // Sorted because the order of receivers is not asserted here, only that b, c and the
        // sender all ran.
        log.sort();
        QCOMPARE(log, (QStringList{"b", "c", "sent"}));
        // One error box holds either the EVrelError text or the std::runtime_error text, depending
        // on the row.
        QCOMPARE(prompter.Errors, QStringList{libraryError ? u"링크 처리 실패"_qs : u"link failed"_qs});
    }

    // A receiver may send links itself; they arrive before its handler returns.
    void receiverSendsOnwards()
    {
        TVrelForm *a = newScreen("1000");
        TVrelForm *b = newScreen("1010");
        QStringList log;
        b->SetOnLinkReceive([&](QObject *, TVrelLink &link) {
            log.append("b:" + link.Command());
            b->SendLink("Reply", "", "", "1000", -1, stWindow);
            log.append("b done");
        });
        a->SetOnLinkReceive([&](QObject *, TVrelLink &link) { log.append("a:" + link.Command()); });
        a->SendLink("Ask", "", "", "1010", -1, stWindow);
        // Delivery is synchronous: a receives Reply while b's handler is still running, before "b
        // done".
        QCOMPARE(log, (QStringList{"b:Ask", "a:Reply", "b done"}));
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestScreenForm)
#include "tst_screenform.moc"
