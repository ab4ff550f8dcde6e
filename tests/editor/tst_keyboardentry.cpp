// Adding and editing entries with the keyboard alone, as a user does it: every
// key goes through the window system to the window that has the focus and on
// to its focused widget; the test never names the widget a key is meant for.
// Then the tree and the bytes of the saved file.
#include "EditorWindow.h"
#include "EditMenuItem.h"
#include "Global.h"
#include "vrelCodePage.h"
#include "vrelFramework.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The editor's main window, while a test runs.
QPointer<QWidget> gMain;

// The window the keys go to: the modal dialog while one is open, else the
// main window. The window system hands each key on to the widget that has
// the focus in that window.
QWindow *keyWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal->windowHandle();
    return gMain ? gMain->windowHandle() : nullptr;
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyWindow(), key, modifiers);
}

void press(const QKeySequence &keys)
{
    QTest::keySequence(keyWindow(), keys);
}

// Latin text typed key by key; Hangul composed by the input method and
// committed to the focused field, as a Korean input method does.
void type(const QString &text)
{
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin) {
        for (QChar c : text)
            QTest::keyClick(keyWindow(), c.toLatin1());
        return;
    }
    QObject *target = QGuiApplication::focusObject();
    if (!target)
        return;
    QInputMethodEvent composing(text, {});
    QCoreApplication::sendEvent(target, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QCoreApplication::sendEvent(target, &committed);
}

// What the user saw when a modal dialog had opened.
struct Opened {
    bool InTime = false;
    QString Dialog;   // class of the dialog
    QString Focused;  // object name of the widget with the focus
    QString FocusedClass;
    QString Selected; // the selected text of that widget, if it is a text field
};

// Runs `steps` as soon as a modal dialog has opened and holds the keyboard
// focus, recording what had the focus then. A dialog that never gets the
// focus is closed after five seconds so that the test ends.
void whenDialogOpens(Opened &opened, std::function<void()> steps)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, &opened, steps] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        const bool ready = dialog && QApplication::activeWindow() == dialog && QApplication::focusWidget();
        if (!ready && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (!ready) {
            if (dialog)
                dialog->reject();
            return;
        }
        opened.InTime = true;
        opened.Dialog = QString::fromLatin1(dialog->metaObject()->className());
        QWidget *focused = QApplication::focusWidget();
        opened.Focused = focused->objectName();
        opened.FocusedClass = QString::fromLatin1(focused->metaObject()->className());
        if (auto *edit = qobject_cast<QLineEdit *>(focused))
            opened.Selected = edit->selectedText();
        steps();
    });
    poll->start();
}

} // namespace

class TestKeyboardEntry : public QObject {
    Q_OBJECT

    TVrelFramework FFramework;
    EditorWindowFixture F;

    // Moves the selection to the row `row` of the tree (all of it expanded)
    // with Home and Down.
    void selectRow(int row)
    {
        press(Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            press(Qt::Key_Down);
    }

private slots:
    void initTestCase()
    {
        SetSettingsFileName(F.path(u"Brenvik.INI"_qs));
        LoadSettings();
    }
    void init()
    {
        QVERIFY(F.start());
        gMain = F.Main.get();
        QVERIFY(F.open(u"고객관리(A,B),창"_qs));
        F.Main->TreeList->setFocus();
        QTRY_VERIFY(F.Main->TreeList->hasFocus());
        press(QKeySequence(u"Alt+V, E"_qs)); // 보기 → 모두 펼치기(&E)
        QCOMPARE(F.Main->TreeList->topLevelItem(0)->isExpanded(), true);
    }
    void cleanup() { F.stop(); }

    // Rows of the expanded tree: 0 고객관리, 1 A, 2 B, 3 창.
    void typingNamesTheEntry_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QKeySequence>("command"); // the keys that open the dialog
        QTest::addColumn<QString>("selected");     // the caption the dialog opens with
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("saved");

        const QKeySequence insert(Qt::Key_Insert);
        const QKeySequence addChild(Qt::CTRL | Qt::Key_Insert);
        const QKeySequence copy(u"Alt+E, L"_qs); // 편집 → 메뉴 복사(&L)
        const QKeySequence edit(Qt::Key_Return);
        QTest::newRow("Insert, Korean") << 1 << insert << QString() << u"신규 화면"_qs << u"고객관리(A,B,신규 화면),창"_qs;
        QTest::newRow("Insert, Latin") << 1 << insert << QString() << u"NX"_qs << u"고객관리(A,B,NX),창"_qs;
        QTest::newRow("Insert at the top level") << 3 << insert << QString() << u"NX"_qs << u"고객관리(A,B),창,NX"_qs;
        QTest::newRow("add child, Korean") << 2 << addChild << QString() << u"하위 화면"_qs << u"고객관리(A,B(하위 화면)),창"_qs;
        QTest::newRow("add child, Latin") << 2 << addChild << QString() << u"NX"_qs << u"고객관리(A,B(NX)),창"_qs;
        QTest::newRow("copy, Korean") << 1 << copy << u"A"_qs << u"복사본"_qs << u"고객관리(A,B,복사본),창"_qs;
        QTest::newRow("copy, Latin") << 1 << copy << u"A"_qs << u"NX"_qs << u"고객관리(A,B,NX),창"_qs;
        QTest::newRow("edit, Korean") << 1 << edit << u"A"_qs << u"거래처"_qs << u"고객관리(거래처,B),창"_qs;
        QTest::newRow("edit, Latin") << 0 << edit << u"고객관리"_qs << u"NX"_qs << u"NX(A,B),창"_qs;
    }
    void typingNamesTheEntry()
    {
        QFETCH(int, row);
        QFETCH(QKeySequence, command);
        QFETCH(QString, selected);
        QFETCH(QString, caption);
        QFETCH(QString, saved);
        selectRow(row);

        Opened opened;
        whenDialogOpens(opened, [&] {
            type(caption);
            press(Qt::Key_Return);
        });
        press(command);
        QVERIFY2(opened.InTime, "the property dialog did not open with the keyboard focus");
        QCOMPARE(opened.Dialog, u"TfrmEditMenuItem"_qs);
        QCOMPARE(opened.Focused, u"eCaption"_qs);
        QCOMPARE(opened.Selected, selected);

        QCOMPARE(F.selectedText(), caption);
        // The window manager gives the main window the focus back.
        F.Main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(F.Main.get()));
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!F.Main->DataChanged);
        QCOMPARE(fileOutline(F.Main->CurrentFile), saved);
        QVERIFY(readBytes(F.Main->CurrentFile).contains("<Caption>" + toCodePage(caption) + "</Caption>"));
    }

    // Escape cancels: an edit leaves the document as it was; an added entry
    // stays, unnamed, as the add commands leave it on Cancel.
    void escapeCancels_data()
    {
        QTest::addColumn<QKeySequence>("command");
        QTest::addColumn<QString>("tree");
        QTest::addColumn<bool>("changed");
        QTest::newRow("edit") << QKeySequence(Qt::Key_Return) << u"고객관리(A,B),창"_qs << false;
        QTest::newRow("Insert") << QKeySequence(Qt::Key_Insert) << u"고객관리(A,B,),창"_qs << true;
    }
    void escapeCancels()
    {
        QFETCH(QKeySequence, command);
        QFETCH(QString, tree);
        QFETCH(bool, changed);
        selectRow(1);
        const QByteArray before = readBytes(F.Main->CurrentFile);
        Opened opened;
        whenDialogOpens(opened, [&] {
            type(u"버릴 이름"_qs);
            press(Qt::Key_Escape);
        });
        press(command);
        QVERIFY(opened.InTime);
        QCOMPARE(F.outline(), tree);
        QCOMPARE(F.Main->DataChanged, changed);
        QCOMPARE(readBytes(F.Main->CurrentFile), before);
    }

    // Tab goes from field to field in the order of the layout, skipping the
    // lists and the hint and path fields, and round to the caption again;
    // each field it reaches is scrolled into sight in a dialog too small to
    // show them all.
    void tabFollowsTheLayout()
    {
        selectRow(1);
        QStringList visited;
        QStringList outOfSight;
        Opened opened;
        whenDialogOpens(opened, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            dialog->resize(420, 260);
            auto *scroll = dialog->findChild<QScrollArea *>();
            for (int i = 0; i < 60; ++i) {
                press(Qt::Key_Tab);
                QWidget *focused = QApplication::focusWidget();
                visited << focused->objectName();
                // Its rows are in sight (a field wider than the area may be cut at the side).
                if (scroll->widget()->isAncestorOf(focused)) {
                    const QRect shown(focused->mapTo(scroll->viewport(), QPoint()), focused->size());
                    const QRect area = scroll->viewport()->rect();
                    if (shown.top() < area.top() || shown.bottom() > area.bottom() || shown.left() >= area.right()
                        || shown.right() <= area.left())
                        outOfSight << focused->objectName();
                }
                if (focused->objectName() == u"eCaption")
                    break;
            }
            press(Qt::Key_Escape);
        });
        press(Qt::Key_Return);
        QVERIFY(opened.InTime);
        QStringList expected{u"eShort"_qs,      u"eTRCode"_qs,     u"eModule"_qs,   u"eFrame"_qs,    u"eTabIndex"_qs,
                             u"eShortCut"_qs,   u"eGroupIndex"_qs, u"eTag"_qs,      u"cbHidden"_qs,  u"cbChecked"_qs,
                             u"cbToogle"_qs,    u"cbEnable"_qs,    u"cbMulti"_qs,   u"cbMini"_qs,    u"cbTop"_qs,
                             u"cbTab"_qs,       u"cbSearch"_qs,    u"cbHelp"_qs,    u"cbSDI"_qs,     u"cbLock"_qs,
                             u"cbZoom"_qs,      u"cbCache"_qs,     u"cbUnLoad"_qs};
        for (int i = 1; i <= 16; ++i)
            expected << QStringLiteral("cbLevel%1").arg(i, 2, 10, QLatin1Char('0'));
        expected << u"cbPermission"_qs << u"sbSelectAll"_qs << u"sbSelectNone"_qs << u"btnOK"_qs << u"btnCancel"_qs
                 << u"eCaption"_qs;
        QCOMPARE(visited, expected);
        QCOMPARE(outOfSight.join(u','), QString());
    }

    // The other dialogs start at their first field too: the boxes that ask
    // for a text or a file are the real ones here, not the test's answers.
    void otherDialogsStartAtTheirFirstField_data()
    {
        QTest::addColumn<QKeySequence>("keys"); // empty: opened by the button named in `button`
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("focused"); // object name, or class name for Qt's own boxes
        QTest::newRow("search") << QKeySequence(Qt::CTRL | Qt::Key_F) << QString() << u"TfrmSearch"_qs
                                << u"eSearch"_qs;
        QTest::newRow("options") << QKeySequence(u"Alt+E, O"_qs) << QString() << u"TfrmConfig"_qs << u"N1"_qs;
        QTest::newRow("group assignment") << QKeySequence(u"Alt+E, G"_qs) << QString() << u"QInputDialog"_qs
                                          << u"QLineEdit"_qs;
        QTest::newRow("comparison") << QKeySequence(u"Alt+F, D"_qs) << QString() << u"QFileDialog"_qs
                                    << u"fileNameEdit"_qs;
        // The calculator has a toolbar button and no key of its own.
        QTest::newRow("level calculator") << QKeySequence() << u"tbCalc"_qs << u"TfrmLevel"_qs << u"clPermition"_qs;
    }
    void otherDialogsStartAtTheirFirstField()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(QString, focused);
        F.Prompter.reset();
        Opened opened;
        whenDialogOpens(opened, [] { press(Qt::Key_Escape); });
        if (keys.isEmpty())
            QTest::mouseClick(F.Main->findChild<QWidget *>(button), Qt::LeftButton);
        else
            press(keys);
        QVERIFY(opened.InTime);
        QCOMPARE(opened.Dialog, dialog);
        QVERIFY2(opened.Focused == focused || opened.FocusedClass == focused,
                 qPrintable(opened.Focused + u" / "_qs + opened.FocusedClass));
    }

    // The permission table's CSV export asks for a file name first.
    void csvExportStartsAtTheFileName()
    {
        F.Prompter.reset();
        press(QKeySequence(u"Alt+V, T"_qs)); // 보기 → 권한표(&T)
        auto *exportButton = F.Main->findChild<QAbstractButton *>(u"btExport"_qs);
        QVERIFY(exportButton);
        QTRY_VERIFY(exportButton->isVisible());
        Opened opened;
        whenDialogOpens(opened, [] { press(Qt::Key_Escape); });
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QVERIFY(opened.InTime);
        QCOMPARE(opened.Dialog, u"QFileDialog"_qs);
        QCOMPARE(opened.Focused, u"fileNameEdit"_qs);
    }
};

QTEST_MAIN(TestKeyboardEntry)
#include "tst_keyboardentry.moc"
