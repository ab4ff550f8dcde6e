// Adding and editing entries with the keyboard alone, as a user does it: every
// key goes through the window system to the window that has the focus and on
// to its focused widget; the test never names the widget a key is meant for.
// Then the tree and the bytes of the saved file.
#include "EditorWindow.h"
#include "EditMenuItem.h"
#include "Global.h"
#include "vrelCodePage.h"
#include "vrelFramework.h"
#include "vrelShortCut.h"
#include "PermissionTable.h"
#include "Preview.h"
#include "Problems.h"
#include "Compare.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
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

// Every modal dialog that opens while it lives is closed at once and named
// in Dialogs: keys that should open nothing end the test instead of waiting.
class DialogCatcher {
public:
    DialogCatcher()
    {
        FPoll.setInterval(5);
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                Dialogs << QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        FPoll.start();
    }
    QStringList Dialogs;

private:
    QTimer FPoll;
};

// The access key of a text with "&" marks ("파일(&F)" -> F); 0 for none.
QChar accessKey(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toUpper();
        ++i; // "&&" is a plain "&"
    }
    return {};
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


    // Every window part visible at once (menu bar, toolbars and every pane
    // open) answers to an access key of its own: a key shared by two of them
    // reaches only one.
    void accessKeysAreUniqueWithEveryPaneOpen()
    {
        F.Prompter->Answers.clear();
        press(Qt::Key_F7); // 검사
        press(Qt::Key_F8); // 그룹별 보기
        press(QKeySequence(u"Alt+V, T"_qs)); // 보기 → 권한표(&T)
        F.Main->Comparison->show();
        QTRY_VERIFY(F.Main->Problems->isVisible() && F.Main->Preview->isVisible()
                    && F.Main->PermissionTable->isVisible() && F.Main->Comparison->isVisible());

        QMap<QChar, QStringList> owners;
        const auto claim = [&owners](const QString &text, const QString &owner) {
            if (const QChar key = accessKey(text); !key.isNull())
                owners[key] << owner + u" \""_qs + text + u'"';
        };
        for (QAction *menu : F.Main->menuBar()->actions())
            if (menu->isVisible())
                claim(menu->text(), u"menu bar"_qs);
        for (QWidget *w : F.Main->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(F.Main.get()) || w->window() != F.Main.get())
                continue;
            if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
                claim(label->text(), label->buddy()->objectName());
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                claim(button->text(), button->objectName());
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                claim(box->title(), box->objectName());
        }
        QStringList clashes;
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            if (it.value().size() > 1)
                clashes << QString(it.key()) + u": "_qs + it.value().join(u", "_qs);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u"; "_qs)));
        QVERIFY(owners.size() >= 10); // the walk saw the panes' keys as well
    }

    // Enter in a pane's field, combo box or list is that widget's own: it
    // never opens the property dialog of the entry selected in the tree.
    void enterStaysInThePanes_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::newRow("group view, level") << u"eLevel"_qs;
        QTest::newRow("group view, mode") << u"cbMode"_qs;
        QTest::newRow("group view, menu") << u"tvMenu"_qs;
        QTest::newRow("permission table, filter") << u"eFilter"_qs;
        QTest::newRow("permission table") << u"tvTable"_qs;
        QTest::newRow("problem list") << u"lvProblems"_qs;
    }
    void enterStaysInThePanes()
    {
        QFETCH(QString, widget);
        selectRow(1);
        press(Qt::Key_F7);
        press(Qt::Key_F8);
        press(QKeySequence(u"Alt+V, T"_qs));
        auto *target = F.Main->findChild<QWidget *>(widget);
        QVERIFY(target);
        QTRY_VERIFY(target->isVisible());
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        DialogCatcher catcher;
        press(Qt::Key_Return);
        press(Qt::Key_Enter, Qt::KeypadModifier);
        QTest::qWait(30);
        QCOMPARE(catcher.Dialogs, QStringList());
        QVERIFY(!F.Main->DataChanged);
        // Back in the tree, Enter opens the dialog.
        F.Main->TreeList->setFocus();
        QTRY_VERIFY(F.Main->TreeList->hasFocus());
        press(Qt::Key_Return);
        QTRY_COMPARE(catcher.Dialogs, QStringList{u"TfrmEditMenuItem"_qs});
    }

    // The hot-key field records a key combination but leaves Esc to the
    // dialog; Backspace and Delete empty it; what it holds is shown whole.
    void hotKeyField_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<bool>("confirm");    // OK after the keys (else the keys closed the dialog)
        QTest::addColumn<QString>("shown");   // the field's text before OK
        QTest::addColumn<QString>("hotKey");  // the entry's hot key afterwards
        const QString f2 = ShortCutToText(QKeySequence(Qt::CTRL | Qt::Key_F2));
        const QString recorded = ShortCutToText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
        QTest::newRow("Esc cancels") << QKeySequence(Qt::Key_Escape) << false << QString() << f2;
        QTest::newRow("Backspace clears") << QKeySequence(Qt::Key_Backspace) << true << QString() << QString();
        QTest::newRow("Delete clears") << QKeySequence(Qt::Key_Delete) << true << QString() << QString();
        QTest::newRow("a combination") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5) << true
                                       << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5).toString(QKeySequence::NativeText)
                                       << recorded;
        QTest::newRow("a second one replaces the first")
            << QKeySequence(QKeyCombination(Qt::ALT | Qt::Key_F9), QKeyCombination(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_PageDown))
            << true << QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_PageDown).toString(QKeySequence::NativeText)
            << ShortCutToText(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_PageDown));
    }
    void hotKeyField()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(bool, confirm);
        QFETCH(QString, shown);
        QFETCH(QString, hotKey);
        selectRow(1);
        TMenuCollectionItem *entry = NodeEntry(F.Main->TreeList->currentItem());
        entry->SetHotKey(ShortCutToText(QKeySequence(Qt::CTRL | Qt::Key_F2)));
        Opened opened;
        QString fieldText;
        bool fits = false;
        bool stillOpen = false;
        whenDialogOpens(opened, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            auto *field = dialog->findChild<QWidget *>(u"eShortCut"_qs);
            field->setFocus();
            for (int i = 0; i < keys.count(); ++i)
                QTest::keyClick(keyWindow(), keys[i].key(), keys[i].keyboardModifiers());
            stillOpen = QApplication::activeModalWidget() == dialog;
            if (!stillOpen)
                return;
            auto *text = field->findChild<QLineEdit *>();
            fieldText = text->text();
            fits = text->fontMetrics().horizontalAdvance(fieldText) < text->width() - text->height();
            if (confirm)
                QTest::mouseClick(dialog->findChild<QAbstractButton *>(u"btnOK"_qs), Qt::LeftButton);
            else
                static_cast<QDialog *>(dialog)->reject();
        });
        press(Qt::Key_Return);
        QVERIFY(opened.InTime);
        QCOMPARE(stillOpen, confirm);
        if (confirm) {
            QCOMPARE(fieldText, shown);
            QVERIFY2(fits, qPrintable(fieldText));
        }
        QCOMPARE(entry->HotKey(), hotKey);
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
