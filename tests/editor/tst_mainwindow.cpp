// The editor's main window driven as a user does: actions, keys and mouse,
// the prompter answering the boxes; then the tree, the entries and the bytes
// on disk.
#include "EditMenuItem.h"
#include "EntryTree.h"
#include "FileSizeLimit.h"
#include "Global.h"
#include "Main.h"
#include "ScreenFit.h"
#include "ScriptedPrompter.h"
#include "vrelCodePage.h"
#include "vrelFramework.h"
#include "vrelMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// The bytes of an empty document as this editor saves it: the declaration and an empty Menu-list,
// each line ending in CR LF. emptyTreeSavesAsTheFrame compares a saved file with it byte for byte.
const QByteArray kFrame = "<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n</Menu-list>\r\n";

// A missing or unreadable file reads as an empty array, so a comparison with the bytes a test
// expects fails and does not stop the run.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened, every byte was written and the flush succeeded. The result must be
// used, and callers wrap it in QVERIFY.
[[nodiscard]] bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

// A menu file from (caption, Count) pairs in pre-order.
void writeMenu(const QString &path, const QList<std::pair<QString, int>> &entries, TSaveMode mode)
{
    // The collection is flat, in pre-order, and an entry's Count is the number of its direct
    // children among the entries after it: {A,1},{A1,1},{A11,0},{B,0} gives A > A1 > A11, then B
    // at the top level.
    TMenuCollection items;
    items.SetSaveMode(mode);
    for (const auto &[caption, count] : entries) {
        TMenuCollectionItem *e = items.Add();
        e->SetCaption(caption);
        e->SetCount(count);
        // Every entry gets the full mask and the wrong Top "stale". The editor has to work Top out
        // again when it saves, which topIsTheTopLevelAncestorsCaption checks.
        e->SetPermission(65535);
        e->SetTop(u"stale"_qs);
    }
    // The mode decides the form on disk: smText is the form this editor saves, and smBinary is the
    // compressed form that only Merge reads.
    items.SaveToFile(path);
}

// A menu file as this editor saves it (each entry's Count and Top right),
// with 40 top-level entries of 40 children each: more than two blocks of
// the file writer.
void writeBigMenu(const QString &path)
{
    // 40 top-level entries, each followed by its 40 children: 40 x 41 = 1640 entries. Here Count
    // and Top are already right, so a save has nothing to correct and writes the same bytes.
    TMenuCollection items;
    items.SetSaveMode(smText);
    for (int t = 0; t < 40; ++t) {
        const QString top = QStringLiteral("메뉴 %1").arg(t);
        TMenuCollectionItem *e = items.Add();
        e->SetCaption(top);
        e->SetCount(40);
        e->SetTop(top);
        for (int c = 0; c < 40; ++c) {
            TMenuCollectionItem *child = items.Add();
            // Both %1 take the same number: for t = 12 and c = 3 the caption is "[1203] 화면 1203"
            // and the command is "1203".
            child->SetCaption(QStringLiteral("[%1] 화면 %1").arg(t * 100 + c));
            child->SetCommand(QString::number(t * 100 + c));
            child->SetTop(top);
        }
    }
    items.SaveToFile(path);
}

// Only column 0 of the top-level nodes. Children are left out of the comparison.
QStringList topLevelTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

} // namespace

// Every test gets a new main window and a new scripted prompter. The prompter's queues answer the
// open and save dialogs, the questions and the input boxes the window raises, and its lists record
// what was shown. The sample is used only as a copy in the temporary directory, which lives for
// the whole run, so files left by one test are still there in the next.
class TestMainWindow : public QObject {
    Q_OBJECT

    TVrelFramework FFramework;
    // Holds the settings file and every file a test writes. It lives as long as the test object
    // does, across all tests.
    QTemporaryDir FDir;
    // Made before the window in init and destroyed after it in cleanup, so the prompter outlives
    // the window.
    std::unique_ptr<ScriptedPrompter> FPrompter;
    std::unique_ptr<TfrmMain> FMain;
    QString FSample;

    QString path(const char *name) const { return FDir.filePath(QString::fromLatin1(name)); }

    // The sample menu, copied so that saving cannot touch the original.
    QString copyOfSample()
    {
        const QString copy = path("sample.dat");
        QFile::remove(copy);
        QFile::copy(FSample, copy);
        // The copy is made readable and writable by its owner, so that saving to it works whatever
        // the sample's permissions are.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

    [[nodiscard]] bool openSample()
    {
        // The queued name answers the open dialog. Success is judged by the tree having top-level
        // nodes, so a sample with no entries would count as a failure.
        FPrompter->OpenNames.enqueue(copyOfSample());
        FMain->actOpen->trigger();
        return FMain->TreeList->topLevelItemCount() > 0;
    }

    // The property dialog as the Edit command runs it, with `user` playing
    // the user's part and pressing OK.
    void editWith(const std::function<void(TfrmEditMenuItem &)> &user)
    {
        // Takes the place of the window's dialog hook. ShowEditMenuItem shows the real property
        // dialog and calls the inner function on it: that function runs `user` and then clicks OK,
        // so the dialog accepts whatever `user` set. `user` is copied into the hook.
        FMain->EditMenuItem = [user](TMenuCollectionItem &item, bool &cascade) {
            return ShowEditMenuItem(item, cascade, nullptr, [&](TfrmEditMenuItem &d) {
                user(d);
                QTest::mouseClick(d.btnOK, Qt::LeftButton);
            });
        };
    }

private slots:
    void initTestCase()
    {
        // The sample lives in examples, two levels above the test data directory. The test stops
        // at once if it is missing.
        FSample = QDir::cleanPath(QStringLiteral(VREL_TEST_DATA "/../../examples/sample.dat"));
        QVERIFY(QFile::exists(FSample));
        // Settings are read from and written to a file in the temporary directory; recentFiles and
        // the recent-files menu rely on this file.
        SetSettingsFileName(FDir.filePath(QStringLiteral("Brenvik.INI")));
        LoadSettings();
    }

    void init()
    {
        FPrompter = std::make_unique<ScriptedPrompter>();
        // Keys are sent to the active window, so init waits until the window is active and fails
        // if it never becomes active.
        FMain = std::make_unique<TfrmMain>();
        FMain->show();
        FMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FMain.get()));
    }

    void cleanup()
    {
        // The change flag is cleared before the window is destroyed. Then the manager's entries,
        // which outlive the window, are emptied, so the next test's entry counts start from an
        // empty document.
        FMain->DataChanged = false;
        FMain.reset();
        MenuManager->Clear();
        FPrompter.reset();
    }

    // --- The window ---------------------------------------------------------

    void windowShell()
    {
        QCOMPARE(FMain->windowTitle(), u"Brenvik 1.12"_qs);
        // 342 wide at 456, 142 where the screen has room (the test screen is
        // 800 × 600: the window moves up to fit it).
        QCOMPARE(FMain->geometry(),
                 FitOnScreen(QRect(456, 142, 342, 536 + FMain->menuBar()->height()),
                             FMain->screen()->availableGeometry()));
        QCOMPARE(FMain->width(), 342);
        QCOMPARE(FMain->font().pixelSize(), 12);
        QCOMPARE(FMain->font().family(), u"굴림체"_qs);
        // Whatever font stands in for 굴림체 shows Hangul.
        QVERIFY(QFontMetrics(FMain->font()).inFontUcs4(U'한'));
        QCOMPARE(FMain->Level->text(), u"65535"_qs);
        QVERIFY(FMain->Level->isReadOnly());
        QCOMPARE(FMain->Level->width(), 40);
        QVERIFY(FMain->tbCalc->toolTip().isEmpty());
        QCOMPARE(FMain->TreeList->indentation(), 28);
        QCOMPARE(FMain->TreeList->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Tree pictures are 18 x 18, and the tests below find them by index in TreeImages: 1 for a
        // node with children that is closed, 2 for one that is open, 3 for a leaf.
        QCOMPARE(FMain->ImageList1.size(), 11);
        QCOMPARE(FMain->TreeImages.size(), 4);
        QCOMPARE(FMain->StateImages.size(), 2);
        QCOMPARE(FMain->TreeImages.first().availableSizes().first(), QSize(18, 18));
        QVERIFY(FMain->CurrentFile.isEmpty());
        QVERIFY(!FMain->DataChanged);
    }

    void actions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortHint");
        QTest::addColumn<QString>("longHint");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QKeySequence>("key");
        // One row per action: its object name, its tool tip, the second half of its status tip,
        // whether it has an icon, and its shortcut. An empty key means no shortcut.
        const struct {
            const char *Name, *Short, *Long;
            bool Picture;
            QKeySequence Key;
        } rows[] = {
            {"actNew", "새로 만들기", "새 메뉴 데이터 파일을 만듭니다", true, QKeySequence(u"Ctrl+N"_qs)},
            {"actOpen", "열기", "메뉴 데이터 파일을 엽니다", true, QKeySequence(u"Ctrl+O"_qs)},
            {"actClose", "닫기", "편집중인 메뉴 데이터파일을 닫습니다", false, {}},
            {"acAppend", "병합", "다른 메뉴 파일을 불러와 합칩니다", false, {}},
            {"actSave", "저장", "편집중인 메뉴 데이터파일을 저장합니다", true, QKeySequence(u"Ctrl+S"_qs)},
            {"actSaveAs", "다른 이름으로 저장", "편집중인 메뉴 데이터파일을 다른 이름으로 저장합니다", false, {}},
            {"actExitApp", "끝내기", "편집을 마치고 종료합니다", false, {}},
            {"actDelete", "삭제", "현재 메뉴를 삭제합니다", true, QKeySequence(Qt::Key_Delete)},
            {"actAbout", "프로그램 정보", "메뉴 편집기의 등록정보를 보입니다", true, {}},
            {"actAdd", "추가", "메뉴를 추가합니다", true, QKeySequence(Qt::Key_Insert)},
            {"actAddChild", "하위메뉴 추가", "하위 메뉴를 추가합니다", true, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
            {"AcInsertSeperate", "구분선", "구분선을 추가합니다", false, {}},
            {"actEdit", "편집", "선택한 메뉴 속성을 수정합니다", true, QKeySequence(Qt::Key_Return)},
            {"actPreView", "미리보기", "편집중인 메뉴를 실제모양으로 보입니다", true, {}},
            {"actExpand", "펼치기", "모든 메뉴를 펼칩니다", true, {}},
            {"acCollapse", "닫기", "모든 메뉴를 닫습니다", false, {}},
            {"actFind", "찾기", "메뉴를 검색합니다", false, QKeySequence(u"Ctrl+F"_qs)},
            {"actMoveUp", "위로", "현재 메뉴를 위로 이동합니다", false, QKeySequence(u"Ctrl+Up"_qs)},
            {"actMoveDown", "아래로", "현재 메뉴를 아래로 이동합니다", false, QKeySequence(u"Ctrl+Down"_qs)},
            {"acFindNext", "", "", false, QKeySequence(Qt::Key_F3)},
            {"acCopy", "복사", "메뉴 내용을 복사하여 새 메뉴를 만듭니다", false, {}},
            {"actCheck", "검사", "메뉴 정의에서 문제를 찾아 목록으로 보입니다", false, QKeySequence(Qt::Key_F7)},
            {"actGroupView", "그룹별 보기", "사용자 그룹이 보게 될 메뉴를 트리 옆에 보입니다", true, QKeySequence(Qt::Key_F8)},
        };
        // Each data row is named after its action, so a failure names the action.
        for (const auto &r : rows)
            QTest::newRow(r.Name) << QString::fromLatin1(r.Name) << QString::fromUtf8(r.Short)
                                  << QString::fromUtf8(r.Long) << r.Picture << r.Key;
    }
    void actions()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortHint);
        QFETCH(QString, longHint);
        QFETCH(bool, picture);
        QFETCH(QKeySequence, key);
        auto *action = FMain->findChild<QAction *>(name);
        QVERIFY(action);
        QCOMPARE(action->toolTip().isEmpty() ? QString() : action->toolTip(), shortHint);
        // The status tip is the short and the long hint joined by '|'. An action with no short
        // hint, such as acFindNext, has no status tip at all.
        QCOMPARE(action->statusTip().isEmpty() ? QString() : action->statusTip(),
                 shortHint.isEmpty() ? QString() : shortHint + u'|' + longHint);
        QCOMPARE(!action->icon().isNull(), picture);
        QCOMPARE(action->shortcut(), key);
        // The action must also be registered in ActionList.
        QCOMPARE(FMain->ActionList.at(FMain->ActionList.indexOf(action)), action);
    }

    void toolbarMenusAndPopup()
    {
        QStringList toolbar;
        // ToolBar1's controls first, then ToolBar2's, in child order. Unnamed children and Qt's
        // own parts named qt_..., such as the extension button, are left out.
        for (QToolBar *bar : {FMain->ToolBar1, FMain->ToolBar2})
            for (QObject *child : bar->children())
                if (auto *w = qobject_cast<QWidget *>(child); w && !w->objectName().isEmpty()
                                                              && !w->objectName().startsWith(u"qt_"))
                    toolbar << w->objectName();
        QCOMPARE(toolbar, (QStringList{u"tbNew"_qs, u"tbOpen"_qs, u"tbSave"_qs, u"tbEdit"_qs, u"tbAdd"_qs,
                                       u"tbAddChild"_qs, u"tbDelete"_qs, u"tbUndo"_qs, u"tbRedo"_qs, u"tbPreview"_qs, u"tbAbout"_qs,
                                       u"Level"_qs, u"tbCalc"_qs, u"tbGroupView"_qs}));
        // The tool button runs the same action as the menu item, so it enables and disables with
        // it.
        QCOMPARE(FMain->findChild<QToolButton *>(u"tbSave"_qs)->defaultAction(), FMain->actSave);

        // A separator reads as "-". A shortcut shown after a tab is cut off, so only the menu text
        // is compared.
        auto texts = [](const QMenu *menu) {
            QStringList t;
            for (QAction *a : menu->actions())
                t << (a->isSeparator() ? u"-"_qs : a->text().section(u'\t', 0, 0));
            return t;
        };
        const QList<QAction *> bar = FMain->menuBar()->actions();
        QCOMPARE(bar.size(), 4);
        QCOMPARE(bar.at(0)->text(), u"파일(&F)"_qs);
        QCOMPARE(texts(bar.at(0)->menu()),
                 (QStringList{u"새로 만들기(&N)"_qs, u"열기(&O)..."_qs, u"닫기(&C)"_qs, u"-"_qs, u"메뉴 병합(&M)..."_qs,
                              u"비교(&D)..."_qs, u"내보내기(&E)"_qs, u"-"_qs, u"저장(&S)"_qs, u"다른 이름으로 저장(&A)..."_qs, u"-"_qs,
                              u"최근 파일(&R)"_qs, u"-"_qs, u"끝내기(&X)"_qs}));
        QCOMPARE(texts(bar.at(1)->menu()),
                 (QStringList{u"실행 취소(&U)"_qs, u"다시 실행(&R)"_qs, u"-"_qs, u"속성(&P)..."_qs, u"-"_qs, u"메뉴 추가(&A)"_qs, u"하위메뉴 추가(&C)"_qs,
                              u"메뉴 삭제(&D)"_qs, u"-"_qs, u"구분선 추가(&S)"_qs, u"메뉴 복사(&L)"_qs,
                              u"그룹 일괄지정(&G)"_qs, u"-"_qs, u"위로(&M)"_qs, u"아래로(&W)"_qs, u"-"_qs,
                              u"찾기(&F)..."_qs, u"다음 찾기(&N)"_qs, u"검사(&K)"_qs, u"-"_qs, u"사용자(&I)..."_qs, u"옵션(&O)..."_qs}));
        QCOMPARE(texts(bar.at(2)->menu()),
                 (QStringList{u"미리보기(&P)..."_qs, u"그룹별 보기(&G)"_qs, u"권한표(&T)"_qs, u"-"_qs, u"모두 펼치기(&E)"_qs,
                              u"모두 접기(&C)"_qs}));
        QCOMPARE(texts(bar.at(3)->menu()), QStringList{u"프로그램 정보(&A)..."_qs});
        QCOMPARE(texts(FMain->TreePopup),
                 (QStringList{u"메뉴 추가(&A)"_qs, u"하위메뉴 추가(&C)"_qs, u"메뉴 삭제(&D)"_qs, u"-"_qs,
                              u"구분선 추가(&S)"_qs, u"메뉴 복사(&L)"_qs, u"-"_qs, u"모두 펼치기(&E)"_qs,
                              u"모두 접기(&O)"_qs, u"-"_qs, u"속성(&P)..."_qs}));
        // Shortcuts are shown in the text form of menu files.
        QCOMPARE(FMain->findChild<QAction *>(u"mnuProperty"_qs)->text(), u"속성(&P)...\tEnter"_qs);
        QCOMPARE(FMain->findChild<QAction *>(u"mnuMoveUp"_qs)->text(), u"위로(&M)\tCtrl+Up"_qs);
        QCOMPARE(FMain->findChild<QAction *>(u"pmAddChild"_qs)->text(), u"하위메뉴 추가(&C)\tCtrl+Ins"_qs);
        // A menu item runs its action.
        auto *about = FMain->findChild<QAction *>(u"mnuAbout"_qs);
        // The About action reports through the prompter, whose Messages list holds the text it
        // showed.
        about->trigger();
        QCOMPARE(FPrompter->Messages, QStringList{u"Vrel Brenvik 1.10"_qs});
    }

    void statusBarShowsTheLongHint()
    {
        auto *tbNew = FMain->findChild<QToolButton *>(u"tbNew"_qs);
        // Moving over the tree first makes the move onto tbNew a new hover, so the status bar
        // takes the button's hint.
        QTest::mouseMove(FMain->TreeList->viewport());
        QTest::mouseMove(tbNew);
        QTRY_COMPARE(FMain->StatusBar->currentMessage(), u"새 메뉴 데이터 파일을 만듭니다"_qs);
        QCOMPARE(tbNew->toolTip(), u"새로 만들기"_qs);
        // A hint with no '|' is shown as it is.
        FMain->ApplicationEvents1Hint(u"only one part"_qs);
        QCOMPARE(FMain->StatusBar->currentMessage(), u"only one part"_qs);
        // With several '|', everything after the first one is shown: "a|b|c" gives "b|c".
        FMain->ApplicationEvents1Hint(u"a|b|c"_qs);
        QCOMPARE(FMain->StatusBar->currentMessage(), u"b|c"_qs);
    }

    // Every control of the toolbars is in view at the default window size:
    // none has fallen behind an overflow button.
    void everyToolbarControlIsReachable()
    {
        for (QToolBar *bar : FMain->findChildren<QToolBar *>()) {
            for (QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                // Qt shows this extension button only when some controls do not fit, so it has to
                // be hidden.
                if (w->objectName() == u"qt_toolbar_ext_button") {
                    QVERIFY2(!w->isVisible(), qPrintable(bar->objectName()));
                    continue;
                }
                if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
                    continue;
                // Every named control must be visible and lie wholly inside its toolbar's
                // rectangle.
                QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
                QVERIFY2(bar->rect().contains(w->geometry()), qPrintable(w->objectName()));
            }
        }
        // tbCalc's rectangle, mapped into the window, has to lie inside the window as well.
        QVERIFY(FMain->rect().contains(QRect(FMain->tbCalc->mapTo(FMain.get(), QPoint()), FMain->tbCalc->size())));
    }

    // Within each menu every item has an access key of its own.
    void accessKeysAreUniqueInEachMenu()
    {
        FPrompter->OpenNames.enqueue(copyOfSample()); // the recent files hold an item
        FMain->actOpen->trigger();
        // The tree's popup and every top-level menu. Submenus found during the walk are appended
        // to this list, so the loop below checks them too; it uses an index because the list grows
        // while it runs.
        QList<QMenu *> menus{FMain->TreePopup};
        for (QAction *top : FMain->menuBar()->actions())
            menus << top->menu();
        QStringList barKeys;
        // The access key of a menu-bar title is the first character after its first '&', in upper
        // case. The set is as large as the list only if no two titles share a key.
        for (QAction *top : FMain->menuBar()->actions())
            barKeys << top->text().section(u'&', 1).left(1).toUpper();
        QCOMPARE(QSet<QString>(barKeys.begin(), barKeys.end()).size(), barKeys.size());
        for (int m = 0; m < menus.size(); ++m) {
            QMenu *menu = menus.at(m);
            QStringList keys;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                if (a->menu())
                    menus << a->menu();
                const QString text = a->text().section(u'\t', 0, 0);
                // section(u'&', 1) starts after the first '&': "열기(&O)..." gives "O)...", whose
                // first letter O is the key.
                const QString key = text.section(u'&', 1).left(1).toUpper();
                // A text with no '&' gives an empty key and fails with the menu and the text.
                QVERIFY2(!key.isEmpty(), qPrintable(menu->objectName() + u": "_qs + text));
                QVERIFY2(!keys.contains(key), qPrintable(menu->objectName() + u": "_qs + text));
                keys << key;
            }
        }
    }

    void windowTitleNamesTheFileAndUnsavedChanges()
    {
        QCOMPARE(FMain->windowTitle(), u"Brenvik 1.12"_qs);
        QVERIFY(openSample());
        // After opening, the title adds " - " and the file name.
        QCOMPARE(FMain->windowTitle(), u"Brenvik 1.12 - sample.dat"_qs);
        FMain->TreeList->setCurrentItem(FMain->TreeList->topLevelItem(0));
        FMain->AcInsertSeperate->trigger();
        // Adding a separator changes the document, and " *" marks the change.
        QCOMPARE(FMain->windowTitle(), u"Brenvik 1.12 - sample.dat *"_qs);
        FMain->actUndo->trigger();
        // Undo back to the opened state takes the mark away again.
        QCOMPARE(FMain->windowTitle(), u"Brenvik 1.12 - sample.dat"_qs);
        FMain->actRedo->trigger();
        FMain->actSave->trigger();
        QCOMPARE(FMain->windowTitle(), u"Brenvik 1.12 - sample.dat"_qs);
        FPrompter->SaveNames.enqueue(path("other.dat"));
        FMain->actSaveAs->trigger();
        // Save As puts the new file name in the title.
        QCOMPARE(FMain->windowTitle(), u"Brenvik 1.12 - other.dat"_qs);
        FMain->actNew->trigger();
        // New leaves a document with no file, so only the program's name is left.
        QCOMPARE(FMain->windowTitle(), u"Brenvik 1.12"_qs);
    }

    // The last eight files opened or saved under a new name, the latest
    // first, kept in the settings file for the next start.
    void recentFiles()
    {
        QStringList files;
        for (int i = 1; i <= 9; ++i) {
            const QString file = path(qPrintable(QStringLiteral("r%1.dat").arg(i)));
            QFile::remove(file);
            QVERIFY(QFile::copy(FSample, file));
            QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            // Each file goes to the front of the list, so `files` keeps the latest first, as the
            // menu does.
            files.prepend(QFileInfo(file).absoluteFilePath());
            FPrompter->OpenNames.enqueue(file);
            FMain->actOpen->trigger();
        }
        files.removeLast(); // the first of the nine fell off
        FPrompter->OpenNames.enqueue(files.at(3)); // opened again: first once more
        FMain->actOpen->trigger();
        // Opening a listed file again moves it to the front and adds no second copy of it;
        // files.move does the same here.
        files.move(3, 0);
        QStringList shown;
        for (QAction *a : FMain->mnuRecent->actions())
            shown << a->text().section(u' ', 1);
        QStringList native;
        for (const QString &f : files)
            native << QDir::toNativeSeparators(f);
        QCOMPARE(shown, native);
        // Reading the settings again proves the list was written to the file.
        LoadSettings();
        QCOMPARE(RecentFiles, files);
        // Choosing one opens it.
        FMain->mnuRecent->actions().at(5)->trigger();
        QCOMPARE(FMain->CurrentFile, files.at(5));
        // The latest file opened again changes no list and writes nothing.
        QVERIFY(QFile::remove(SettingsFileName()));
        FMain->mnuRecent->actions().at(0)->trigger();
        QCOMPARE(FMain->CurrentFile, files.at(5));
        QVERIFY(!QFile::exists(SettingsFileName()));
    }

    // Where the screen is smaller than the window wants (a small screen, or
    // a large scaling factor), the window moves, then shrinks, to fit.
    void windowsFitTheScreen_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("room enough") << QRect(456, 142, 342, 561) << QRect(0, 0, 1600, 1000)
                                     << QRect(456, 142, 342, 561);
        // The title bar stays on the screen: 32 above, 8 at the other sides.
        QTest::newRow("1600 x 1000 at 2x") << QRect(456, 142, 342, 561) << QRect(0, 0, 800, 500)
                                           << QRect(450, 32, 342, 460);
        // Only the bottom is past the screen: 142 + 400 = 542 > 492, so y becomes 492 - 400 = 92
        // and the height stays.
        QTest::newRow("too low, moved up") << QRect(456, 142, 342, 400) << QRect(0, 0, 800, 500)
                                           << QRect(450, 92, 342, 400);
        // The right edge moves in to 450 as before, and y = 10 is below the 32 kept for the title
        // bar, so y becomes 32.
        QTest::newRow("too high and right") << QRect(700, 10, 342, 400) << QRect(0, 0, 800, 600)
                                            << QRect(450, 32, 342, 400);
        // The same margins are measured from the second screen's origin: x becomes 1600 + 8 =
        // 1608, the width 693 fits, and the height is cut to 460.
        QTest::newRow("second screen") << QRect(0, 0, 693, 513) << QRect(1600, 0, 800, 500)
                                       << QRect(1608, 32, 693, 460);
    }
    void windowsFitTheScreen()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        QCOMPARE(FitOnScreen(wanted, available), fitted);
    }

    // --- Documents ----------------------------------------------------------

    void openAndSaveGivesTheSameBytes()
    {
        QVERIFY(openSample());
        const QString file = FMain->CurrentFile;
        // The open dialog was asked for the menu-file filter and the dat suffix.
        QCOMPARE(FPrompter->LastFilter, u"메뉴 파일(*.dat)"_qs);
        QCOMPARE(FPrompter->LastSuffix, u"dat"_qs);
        QCOMPARE(QFileInfo(file).fileName(), u"sample.dat"_qs);
        QCOMPARE(FMain->TreeList->currentItem(), FMain->TreeList->topLevelItem(0));
        QVERIFY(NodeEntry(FMain->TreeList->topLevelItem(0)));
        // Ctrl+S goes to the window. A document that has a file saves without a save dialog, and
        // equal bytes show that opening and saving lose nothing.
        QTest::keyClick(FMain.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(FPrompter->SaveDialogs, 0);
        QCOMPARE(readBytes(file), readBytes(FSample));
    }

    // The document opened is the manager's definition, entries registered.
    void openedEntriesAreTheManagersDefinition()
    {
        int loads = 0;
        // OnLoad counts the manager's loads: one open must load exactly once. The scope guard
        // removes the hook even when a check fails and the test returns early.
        MenuManager->OnLoad = [&](QObject *) { ++loads; };
        const auto forget = qScopeGuard([] { MenuManager->OnLoad = nullptr; });
        QVERIFY(openSample());
        QCOMPARE(loads, 1);
        QTreeWidgetItem *first = FMain->TreeList->topLevelItem(0);
        QCOMPARE(MenuManager->FindByCaption(u"고객관리"_qs), NodeEntry(first));
        QCOMPARE(MenuManager->FindByCode(u"1000"_qs), NodeEntry(first->child(0)));
        // The manager's path is the file's directory with a trailing '/'.
        QCOMPARE(MenuManager->Path(), QFileInfo(FMain->CurrentFile).absolutePath() + u'/');
    }

    // A document of several blocks of the file writer saves to the bytes it
    // was read from.
    void bigDocumentSavesTheBytesItWasReadFrom()
    {
        const QString file = path("big.dat");
        writeBigMenu(file);
        const QByteArray before = readBytes(file);
        // More than two blocks, so the writer crosses block boundaries at least twice.
        QVERIFY(before.size() > 2 * TXMLCollectionWriter::kBlockSize);
        QVERIFY(FMain->OpenMenuFile(file));
        // The file is removed before the save, so bytes found afterwards can only come from the
        // save, which runs with nothing changed.
        QVERIFY(QFile::remove(file));
        FMain->actSave->trigger();
        QVERIFY(FPrompter->Errors.isEmpty());
        QCOMPARE(readBytes(file), before);
    }

    // The disk refuses the save half-way: the error is shown, the file stays
    // as it was with nothing left beside it, and the change is still unsaved.
    void saveCutShortKeepsTheFileAndTheChange()
    {
        // A directory of its own, so the listing at the end sees only what this save left.
        QVERIFY(QDir().mkpath(path("cut")));
        const QString file = path("cut/big.dat");
        writeBigMenu(file);
        const QByteArray before = readBytes(file);
        QVERIFY(FMain->OpenMenuFile(file));
        // The group assignment, answered with 그룹, changes entries, so there is an unsaved change
        // to keep.
        FPrompter->Inputs.enqueue(u"그룹"_qs);
        FMain->mnuGroupClick();
        QVERIFY(FMain->DataChanged);
        {
            // While the limit is in scope, the size a file may grow to is held at one and a half
            // blocks, so the save fails before it is done. The limit ends with the block, before
            // the checks read the file.
            FileSizeLimit limit(TXMLCollectionWriter::kBlockSize * 3 / 2);
            QVERIFY(limit.IsActive());
            FMain->actSave->trigger();
        }
        QCOMPARE(FPrompter->Errors.size(), 1);
        QVERIFY(FPrompter->Errors.first().startsWith(u"Cannot create file \""_qs + file + u"\"."_qs));
        QVERIFY(FMain->DataChanged);
        QCOMPARE(readBytes(file), before);
        // Hidden files are listed too: only big.dat is there, and no part-written file is left
        // beside it.
        QCOMPARE(QDir(path("cut")).entryList(QDir::Files | QDir::Hidden), QStringList{u"big.dat"_qs});
    }

    void topIsTheTopLevelAncestorsCaption()
    {
        const QString file = path("three.dat");
        // A11 lies two levels below A, and every entry starts with the Top "stale".
        writeMenu(file, {{u"A"_qs, 1}, {u"A1"_qs, 1}, {u"A11"_qs, 0}, {u"B"_qs, 0}}, smText);
        QVERIFY(FMain->OpenMenuFile(file));
        FMain->actSave->trigger();
        TMenuCollection saved;
        saved.SetSaveMode(smText);
        QVERIFY(saved.LoadFromFile(file));
        QCOMPARE(saved.Count(), 4);
        QCOMPARE(saved.Items(2)->Caption(), u"A11"_qs);
        // On saving, Top becomes the caption of the entry's top-level ancestor, however deep the
        // entry is.
        QCOMPARE(saved.Items(2)->Top(), u"A"_qs);
        QCOMPARE(saved.Items(1)->Top(), u"A"_qs);
        QCOMPARE(saved.Items(3)->Top(), u"B"_qs);
        // A's Count is its one direct child; A11 below A1 does not count.
        QCOMPARE(saved.Items(0)->Count(), 1);
    }

    void emptyTreeSavesAsTheFrame()
    {
        const QString file = path("empty.dat");
        // A new window has no file, so Save asks for a name, and the queued name answers it.
        FPrompter->SaveNames.enqueue(file);
        FMain->actSave->trigger();
        QCOMPARE(FPrompter->SaveDialogs, 1);
        QCOMPARE(readBytes(file), kFrame);
        QCOMPARE(FMain->CurrentFile, file);
    }

    void openOfWhatCannotBeReadKeepsTheDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");   // empty: no such file
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << u"missing.dat"_qs << QByteArray() << u"메뉴 파일이 없습니다"_qs << QString();
        // The list error is told as which entry's child count runs past the end.
        QTest::newRow("count past the end")
            << u"short.dat"_qs
            << QByteArray("<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n  <Menu><Caption>A</Caption></Menu>\r\n"
                          "  <Menu><Caption>B</Caption><Count>2</Count></Menu>\r\n"
                          "  <Menu><Caption>C</Caption></Menu>\r\n</Menu-list>\r\n")
            << QString()
            << u"파일이 손상되었습니다: 2번째 메뉴 \"B\"의 하위 메뉴 수(Count 2)가 목록 끝을 넘습니다: "
               "뒤따르는 메뉴가 모자랍니다 (List index out of bounds (3))\n열려 있던 메뉴는 그대로 둡니다."_qs;
        // 78 9C: the start of a zlib stream, the compressed form that only Merge reads.
        QTest::newRow("compressed") << u"packed.dat"_qs << QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)
                                    << QString()
                                    << u"압축된 메뉴 파일입니다. 열기로는 읽을 수 없으니 \"메뉴 병합\"으로 불러오십시오."_qs;
    }
    void openOfWhatCannotBeReadKeepsTheDocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QVERIFY(openSample());
        const QString file = FMain->CurrentFile;
        const QString title = FMain->windowTitle();
        const QStringList tree = topLevelTexts(FMain->TreeList);
        // The document is marked changed, so the test can see that a failed open keeps the mark.
        FMain->DataChanged = true;
        const QString target = FDir.filePath(name);
        if (!bytes.isEmpty())
            QVERIFY(writeBytes(target, bytes));
        // No answers the unsaved-changes question, so the open goes ahead without saving and then
        // fails on the file.
        FPrompter->Answers.enqueue(QMessageBox::No);
        FPrompter->OpenNames.enqueue(target);
        FMain->actOpen->trigger();
        // Each message names the file it is about.
        const QString about = QDir::toNativeSeparators(target) + u"\n\n"_qs;
        // Each row expects either an information message or an error, never both, and each starts
        // with the file's native path and a blank line.
        QCOMPARE(FPrompter->Messages, message.isEmpty() ? QStringList() : QStringList{about + message});
        QCOMPARE(FPrompter->Errors, error.isEmpty() ? QStringList() : QStringList{about + error});
        QCOMPARE(topLevelTexts(FMain->TreeList), tree);
        QCOMPARE(FMain->windowTitle(), title);
        QCOMPARE(FMain->CurrentFile, file);
        QVERIFY(FMain->DataChanged);
        // The entries behind the tree are still there.
        QCOMPARE(NodeEntry(FMain->TreeList->topLevelItem(0))->Caption().trimmed(), tree.first());
    }

    void mergeAddsTopLevelEntries_data()
    {
        QTest::addColumn<int>("mode");
        // The save mode is passed as an int and cast back to TSaveMode in the test.
        QTest::newRow("compressed") << int(smBinary);
        QTest::newRow("plain, as this editor saves") << int(smText);
    }
    void mergeAddsTopLevelEntries()
    {
        QFETCH(int, mode);
        QVERIFY(openSample());
        const QStringList before = topLevelTexts(FMain->TreeList);
        const int entries = MenuManager->Items().Count();
        const QString other = path("other.dat");
        // The spaces around " 추가1 " are kept in the node's text.
        writeMenu(other, {{u" 추가1 "_qs, 1}, {u"추가1-1"_qs, 0}, {u"추가2"_qs, 0}}, TSaveMode(mode));
        FPrompter->OpenNames.enqueue(other);
        FMain->acAppend->trigger();
        QVERIFY(FPrompter->Errors.isEmpty());
        // The merged file's two top-level entries go after the old ones, and 추가1-1 comes in as the
        // child of 추가1.
        QCOMPARE(topLevelTexts(FMain->TreeList), before + QStringList({u" 추가1 "_qs, u"추가2"_qs}));
        QTreeWidgetItem *first = FMain->TreeList->topLevelItem(before.size());
        QCOMPARE(first->childCount(), 1);
        QCOMPARE(first->child(0)->text(0), u"추가1-1"_qs);
        // All three merged entries join the manager's list itself, not a list of their own.
        QCOMPARE(MenuManager->Items().Count(), entries + 3);
        QCOMPARE(NodeEntry(first->child(0))->Collection(), &MenuManager->Items());
        // After the merge every node that has children is expanded.
        for (QTreeWidgetItemIterator it(FMain->TreeList); *it; ++it)
            QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
        // Every node shows its picture: open with children, a leaf without.
        const auto picture = [this](int index) { return FMain->TreeImages.at(index).pixmap(18).toImage(); };
        QCOMPARE(FMain->TreeList->NodePicture(first).pixmap(18).toImage(), picture(2));
        QCOMPARE(FMain->TreeList->NodePicture(first->child(0)).pixmap(18).toImage(), picture(3));
        QCOMPARE(FMain->TreeList->NodePicture(FMain->TreeList->topLevelItem(0)).pixmap(18).toImage(), picture(2));
        // A merge changes the document.
        QVERIFY(FMain->DataChanged);
        // The document keeps its own file: a merge never takes the other file's name.
        QCOMPARE(FMain->CurrentFile, QFileInfo(path("sample.dat")).absoluteFilePath());
    }

    void mergeOfAMissingOrForeignFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray() << u"메뉴 파일이 없습니다"_qs << QString();
        QTest::newRow("neither form") << QByteArray("PK\x03\x04 not a menu file at all") << QString()
                                      << u"data error"_qs;
    }
    void mergeOfAMissingOrForeignFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(QString, error);
        QVERIFY(openSample());
        FMain->TreeList->collapseAll();
        const QStringList before = topLevelTexts(FMain->TreeList);
        const int entries = MenuManager->Items().Count();
        const QString other = path("foreign.dat");
        // Files stay from earlier tests, so the name is removed first. The "missing" row then
        // really has no file.
        QFile::remove(other);
        if (!bytes.isEmpty())
            QVERIFY(writeBytes(other, bytes));
        FPrompter->OpenNames.enqueue(other);
        FMain->acAppend->trigger();
        const QString about = QDir::toNativeSeparators(other) + u"\n\n"_qs;
        QCOMPARE(FPrompter->Messages, message.isEmpty() ? QStringList() : QStringList{about + message});
        QCOMPARE(FPrompter->Errors, error.isEmpty() ? QStringList() : QStringList{about + error});
        QCOMPARE(topLevelTexts(FMain->TreeList), before);
        QCOMPARE(MenuManager->Items().Count(), entries);
        // The sample was opened and nothing merged, so nothing counts as changed.
        QVERIFY(!FMain->DataChanged);
    }

    void failedSaveIsReportedAndKeepsTheChange()
    {
        QVERIFY(openSample());
        const QString file = FMain->CurrentFile;
        FMain->DataChanged = true;
        // The file's place is taken by a directory: it cannot be replaced.
        QFile::remove(file);
        // A directory in the file's place cannot be replaced, so the save fails to create the
        // file.
        QVERIFY(QDir().mkpath(file));
        FMain->actSave->trigger();
        QCOMPARE(FPrompter->Errors.size(), 1);
        QVERIFY(FPrompter->Errors.first().startsWith(u"Cannot create file \""_qs + file + u"\"."_qs));
        QVERIFY(FMain->DataChanged);
        QVERIFY(QFileInfo(file).isDir());
        // The directory is removed, so later tests can copy the sample to this name again.
        QDir(file).removeRecursively();
    }

    void saveAsTakesTheNameOnlyWhenWritten()
    {
        QVERIFY(openSample());
        const QString file = FMain->CurrentFile;
        // The first name is a directory and cannot be written: CurrentFile keeps the old name.
        FPrompter->SaveNames.enqueue(FDir.path()); // a directory: cannot be written
        FMain->actSaveAs->trigger();
        QCOMPARE(FMain->CurrentFile, file);
        const QString other = path("other-name.dat");
        FPrompter->SaveNames.enqueue(other);
        FMain->actSaveAs->trigger();
        QCOMPARE(FMain->CurrentFile, other);
        // The second name works, and Save As writes the same bytes the sample holds.
        QCOMPARE(readBytes(other), readBytes(FSample));
    }

    // New, Open, Close and Exit ask before unsaved changes are lost.
    void unsavedChangesQuestion_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("proceeds");
        QTest::addColumn<bool>("saved");
        // Four rows for each command. Unchanged asks nothing. Yes saves and goes on, No goes on
        // without saving, and Cancel stops the command. The answer 0 of the unchanged row is never
        // queued.
        for (const char *command : {"actNew", "actOpen", "actClose", "actExitApp"}) {
            const QByteArray c(command);
            QTest::newRow(c + " unchanged") << QString::fromLatin1(command) << false << 0 << true << false;
            QTest::newRow(c + " Yes") << QString::fromLatin1(command) << true << int(QMessageBox::Yes) << true << true;
            QTest::newRow(c + " No") << QString::fromLatin1(command) << true << int(QMessageBox::No) << true << false;
            QTest::newRow(c + " Cancel") << QString::fromLatin1(command) << true << int(QMessageBox::Cancel) << false
                                         << false;
        }
    }
    void unsavedChangesQuestion()
    {
        QFETCH(QString, command);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, proceeds);
        QFETCH(bool, saved);
        QVERIFY(openSample());
        const QString file = FMain->CurrentFile;
        // A change the user made: a caption edited in the property dialog.
        if (changed) {
            // The real property dialog is used, and Enter in the tree opens it.
            editWith([](TfrmEditMenuItem &d) { d.eCaption->setText(u"바뀐 메뉴"_qs); });
            QTest::keyClick(FMain->TreeList, Qt::Key_Return);
            QVERIFY(FMain->DataChanged);
            // The answer is queued only when a question will come.
            FPrompter->Answers.enqueue(QMessageBox::StandardButton(answer));
        }
        const QString otherFile = path("other.dat");
        writeMenu(otherFile, {{u"다른 파일"_qs, 0}}, smText);
        if (command == u"actOpen")
            FPrompter->OpenNames.enqueue(otherFile);
        FMain->findChild<QAction *>(command)->trigger();

        if (changed) {
            QCOMPARE(FPrompter->Questions.size(), 1);
            QCOMPARE(FPrompter->Questions.first().Caption, u"확인"_qs);
            QCOMPARE(FPrompter->Questions.first().Text, u"변경한 내용을 저장하시겠습니까 ?"_qs);
            QCOMPARE(FPrompter->Questions.first().Buttons,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        } else {
            QVERIFY(FPrompter->Questions.isEmpty());
        }
        // The edited caption, in the bytes of the file's code page, is on disk only if Yes saved
        // it.
        QCOMPARE(readBytes(file).contains(toCodePage(u"바뀐 메뉴")), saved);
        if (command == u"actExitApp") {
            // Exit hides the window when it goes ahead.
            QCOMPARE(FMain->isVisible(), !proceeds);
        } else if (command == u"actOpen") {
            QCOMPARE(FMain->CurrentFile, proceeds ? otherFile : file);
            QCOMPARE(topLevelTexts(FMain->TreeList).first() == u"다른 파일"_qs, proceeds);
        } else {
            QCOMPARE(FMain->TreeList->topLevelItemCount() == 0, proceeds);
            QCOMPARE(FMain->CurrentFile.isEmpty(), proceeds);
        }
        // Unsaved changes stay marked unless a new document replaced them
        // (on Exit with No the program ends with them, as asked).
        QCOMPARE(FMain->DataChanged, changed && !saved && (command == u"actExitApp" || !proceeds));
    }

    void yesWhoseSaveIsCancelledStays()
    {
        // A new document has no file: Yes asks for a name; cancelling that stays.
        FMain->EditMenuItem = [](TMenuCollectionItem &, bool &) { return false; };
        FMain->actAdd->trigger();
        QVERIFY(FMain->DataChanged);
        FPrompter->Answers.enqueue(QMessageBox::Yes);
        FMain->actNew->trigger();
        QCOMPARE(FPrompter->SaveDialogs, 1);
        // The save was given no name, so New stops: the added node is still in the tree.
        QCOMPARE(FMain->TreeList->topLevelItemCount(), 1);
        QVERIFY(FMain->DataChanged);
    }

    void closingTheWindowAsksToo()
    {
        QVERIFY(openSample());
        FMain->DataChanged = true;
        FPrompter->Answers.enqueue(QMessageBox::Cancel);
        // close() returns false when the question is cancelled, and the window stays.
        QVERIFY(!FMain->close());
        QVERIFY(FMain->isVisible());
        FPrompter->Answers.enqueue(QMessageBox::No);
        // No lets the window close without saving; both closes asked the question.
        QVERIFY(FMain->close());
        QCOMPARE(FPrompter->Questions.size(), 2);
    }

    void newForgetsTheFile()
    {
        QVERIFY(openSample());
        const QString file = FMain->CurrentFile;
        const QByteArray before = readBytes(file);
        FMain->actNew->trigger();
        // New empties the manager's list and forgets the file, as well as clearing the tree.
        QVERIFY(FMain->CurrentFile.isEmpty());
        QCOMPARE(MenuManager->Items().Count(), 0);
        FPrompter->SaveNames.enqueue(QString()); // the user cancels the name
        // The save asks for a name instead of writing the old file, and the cancelled name leaves
        // that file's bytes as they were.
        FMain->actSave->trigger();
        QCOMPARE(FPrompter->SaveDialogs, 1);
        QCOMPARE(readBytes(file), before);
    }

    // --- Editing an entry ---------------------------------------------------

    void enterEditsTheSelectedEntry()
    {
        QVERIFY(openSample());
        QTreeWidgetItem *node = FMain->TreeList->topLevelItem(0);
        QVERIFY(node->childCount() > 0);
        FMain->TreeList->setCurrentItem(node);
        editWith([](TfrmEditMenuItem &d) {
            d.eCaption->setText(u"새 이름"_qs);
            QTest::mouseClick(d.sbSelectNone, Qt::LeftButton);
            // After select none only ALevels[2] is checked, and the mask compared below is 2.
            d.ALevels[2]->setChecked(true);
            d.cbPermission->setChecked(true);
        });
        QTest::keyClick(FMain->TreeList, Qt::Key_Return);
        QCOMPARE(node->text(0), u"새 이름"_qs);
        QCOMPARE(NodeEntry(node)->Caption(), u"새 이름"_qs);
        QVERIFY(FMain->DataChanged);
        // Walks in pre-order from node until the next top-level node. With cbPermission checked,
        // node and every node below it must carry the mask 2.
        for (QTreeWidgetItemIterator it(node); *it && (*it == node || (*it)->parent()); ++it) {
            QTreeWidgetItem *n = *it;
            for (QTreeWidgetItem *p = n; p; p = p->parent())
                if (p == node)
                    QCOMPARE(NodeEntry(n)->Permission(), 2);
        }
    }

    // Enter in an empty tree has no entry to edit: no dialog, no change.
    void editWithNothingSelectedDoesNothing()
    {
        int dialogs = 0;
        // Counts the dialogs shown. With no current item the edit must not call the hook at all.
        FMain->EditMenuItem = [&](TMenuCollectionItem &, bool &) { return ++dialogs > 0; };
        QCOMPARE(FMain->TreeList->currentItem(), nullptr);
        FMain->actEdit->trigger();
        QCOMPARE(dialogs, 0);
        QVERIFY(!FMain->DataChanged);
        QVERIFY(FPrompter->Errors.isEmpty());
    }

    void cancelledEditChangesNothing()
    {
        QVERIFY(openSample());
        QTreeWidgetItem *node = FMain->TreeList->topLevelItem(0);
        FMain->TreeList->setCurrentItem(node);
        // The entry's raw Entity bytes show that nothing in it changed, not just its caption.
        const QByteArray before = NodeEntry(node)->Entity();
        const QString text = node->text(0);
        FMain->EditMenuItem = [](TMenuCollectionItem &item, bool &cascade) {
            return ShowEditMenuItem(item, cascade, nullptr, [](TfrmEditMenuItem &d) {
                d.eCaption->setText(u"x"_qs);
                QTest::mouseClick(d.btnCancel, Qt::LeftButton);
            });
        };
        // A double-click at the middle of the node opens the property dialog, as Enter does.
        QTest::mouseDClick(FMain->TreeList->viewport(), Qt::LeftButton, {},
                           FMain->TreeList->visualItemRect(node).center());
        QCOMPARE(NodeEntry(node)->Entity(), before);
        QCOMPARE(node->text(0), text);
        QVERIFY(!FMain->DataChanged);
    }

    void collapseAllKeepsTheSelectionInSight()
    {
        QVERIFY(openSample());
        FMain->actExpand->trigger();
        QTreeWidgetItem *top = FMain->TreeList->topLevelItem(0);
        QTreeWidgetItem *deep = top;
        // Follows last children down to a leaf, so the selected node lies at least one level below
        // top.
        while (deep->childCount() > 0)
            deep = deep->child(deep->childCount() - 1);
        QVERIFY(deep != top);
        FMain->FocusNode(deep);
        FMain->acCollapse->trigger();
        // Collapse all moves the selection to the top-level ancestor, the one node of that branch
        // still in view.
        QCOMPARE(FMain->TreeList->currentItem(), top);
        QVERIFY(top->isSelected());
        // A top-level node selected stays selected.
        QTreeWidgetItem *second = FMain->TreeList->topLevelItem(1);
        FMain->FocusNode(second);
        FMain->actExpand->trigger();
        FMain->acCollapse->trigger();
        QCOMPARE(FMain->TreeList->currentItem(), second);
    }

    void treeDrawsThePictureItIsGiven()
    {
        // Nodes hold no picture; the tree draws the one it is given as it
        // would draw a picture held by the node.
        TEntryTree given;
        QTreeWidget held;
        const QIcon picture = FMain->TreeImages.at(1);
        given.OnGetPicture = [&](const QTreeWidgetItem *) { return picture; };
        // Both trees get the same header, icon size, size and one node, so any difference in the
        // grabs comes from the picture.
        for (QTreeWidget *tree : {static_cast<QTreeWidget *>(&given), &held}) {
            tree->setHeaderHidden(true);
            tree->setIconSize(QSize(18, 18));
            tree->resize(160, 60);
            new QTreeWidgetItem(tree, {u"고객관리"_qs});
        }
        held.topLevelItem(0)->setIcon(0, picture);
        // The tree that asks OnGetPicture draws the same pixels as the tree whose node holds the
        // icon.
        QCOMPARE(given.grab().toImage(), held.grab().toImage());
        given.OnGetPicture = nullptr;
        // Without the hook the given tree draws no picture, so the grabs differ.
        QVERIFY(given.grab().toImage() != held.grab().toImage());
    }

    void treePicturesFollowTheNodes()
    {
        QVERIFY(openSample());
        QTreeWidgetItem *parent = FMain->TreeList->topLevelItem(0);
        FMain->TreeList->collapseAll();
        // A collapsed node with children shows picture 1; once expanded it shows 2, and its leaf
        // child shows 3.
        QCOMPARE(FMain->TreeList->NodePicture(parent).pixmap(18).toImage(), FMain->TreeImages.at(1).pixmap(18).toImage());
        FMain->actExpand->trigger();
        for (QTreeWidgetItemIterator it(FMain->TreeList, QTreeWidgetItemIterator::HasChildren); *it; ++it)
            QVERIFY((*it)->isExpanded());
        QCOMPARE(FMain->TreeList->NodePicture(parent).pixmap(18).toImage(), FMain->TreeImages.at(2).pixmap(18).toImage());
        QCOMPARE(FMain->TreeList->NodePicture(parent->child(0)).pixmap(18).toImage(), FMain->TreeImages.at(3).pixmap(18).toImage());
        FMain->acCollapse->trigger();
        QVERIFY(!parent->isExpanded());
        QCOMPARE(FMain->TreeList->NodePicture(parent).pixmap(18).toImage(), FMain->TreeImages.at(1).pixmap(18).toImage());
    }

    // --- Adding, copying and deleting entries --------------------------------

    void addCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("nested");      // select the first child instead of the first top-level node
        QTest::addColumn<QString>("where");    // "top", "siblings", "child"
        QTest::addColumn<bool>("dialog");
        QTest::newRow("add, top-level selected") << u"actAdd"_qs << false << u"top"_qs << true;
        QTest::newRow("add, nested selected") << u"actAdd"_qs << true << u"siblings"_qs << true;
        QTest::newRow("add child") << u"actAddChild"_qs << true << u"child"_qs << true;
        QTest::newRow("separator") << u"AcInsertSeperate"_qs << true << u"child"_qs << false;
        QTest::newRow("copy, nested") << u"acCopy"_qs << true << u"siblings"_qs << true;
        QTest::newRow("copy, top-level") << u"acCopy"_qs << false << u"top"_qs << true;
    }
    void addCommands()
    {
        QFETCH(QString, command);
        QFETCH(bool, nested);
        QFETCH(QString, where);
        QFETCH(bool, dialog);
        QVERIFY(openSample());
        DefaultMenuGroup = u"기본"_qs;
        QTreeWidgetItem *top = FMain->TreeList->topLevelItem(0);
        QTreeWidgetItem *selected = nested ? top->child(0) : top;
        // Mask 6 on the top node and a group on the selected node show where a new entry takes its
        // values from.
        NodeEntry(top)->SetPermission(6);
        NodeEntry(selected)->SetGroup(u"선택"_qs);
        FMain->TreeList->setCurrentItem(selected);
        const int topCount = FMain->TreeList->topLevelItemCount();
        const int siblings = top->childCount();
        const int entries = MenuManager->Items().Count();
        int dialogs = 0;
        // The hook counts dialogs and reports Cancel, so the added entry stays.
        FMain->EditMenuItem = [&](TMenuCollectionItem &, bool &) {
            ++dialogs;
            return false; // cancelled: the new entry stays
        };
        FMain->findChild<QAction *>(command)->trigger();

        // The added entry becomes the current node.
        QTreeWidgetItem *added = FMain->TreeList->currentItem();
        QVERIFY(added && added != selected);
        if (where == u"top") {
            QCOMPARE(FMain->TreeList->topLevelItemCount(), topCount + 1);
            QCOMPARE(FMain->TreeList->topLevelItem(topCount), added);
        } else if (where == u"siblings") {
            QCOMPARE(top->childCount(), siblings + 1);
            QCOMPARE(top->child(siblings), added);
        } else {
            QCOMPARE(added->parent(), selected);
            QVERIFY(selected->isExpanded());
            // A child turns its parent into an expanded node that shows the open picture, 2.
            QCOMPARE(FMain->TreeList->NodePicture(selected).pixmap(18).toImage(), FMain->TreeImages.at(2).pixmap(18).toImage());
        }
        QCOMPARE(MenuManager->Items().Count(), entries + 1);
        TMenuCollectionItem *entry = NodeEntry(added);
        QCOMPARE(entry->Collection(), &MenuManager->Items());
        QCOMPARE(dialogs, dialog ? 1 : 0);
        QVERIFY(FMain->DataChanged);
        if (command == u"actAdd")
            QCOMPARE(entry->Permission(), nested ? 6 : 65535); // parent's mask, or the Level field's
        // Add and copy take DefaultMenuGroup; add child and the separator take the group of the
        // selected node.
        if (command == u"actAdd" || command == u"acCopy")
            QCOMPARE(entry->Group(), u"기본"_qs);
        else
            QCOMPARE(entry->Group(), u"선택"_qs);
        if (command == u"AcInsertSeperate") {
            QCOMPARE(added->text(0), u"-"_qs);
            QCOMPARE(entry->Caption(), u"-"_qs);
            // A separator is the caption "-" with no buttons and no options.
            QVERIFY(entry->Buttons().IsEmpty() && entry->Options().IsEmpty());
        }
        if (command == u"acCopy") {
            QCOMPARE(added->text(0), selected->text(0));
            QCOMPARE(entry->Caption(), NodeEntry(selected)->Caption());
            // Copy makes a new entry from the selected one but brings none of its children.
            QCOMPARE(added->childCount(), 0);
        }
        DefaultMenuGroup.clear();
    }

    void addedEntryIsSaved()
    {
        QVERIFY(openSample());
        FMain->TreeList->setCurrentItem(FMain->TreeList->topLevelItem(1));
        editWith([](TfrmEditMenuItem &d) { d.eCaption->setText(u"[2000] 새 화면"_qs); });
        // Insert in the tree adds after the second top-level node, and the real dialog names the
        // new entry.
        QTest::keyClick(FMain->TreeList, Qt::Key_Insert);
        QCOMPARE(FMain->TreeList->currentItem()->text(0), u"[2000] 새 화면"_qs);
        FMain->actSave->trigger();
        // The saved file holds the caption in the file's code page, and saving clears the change
        // flag.
        QVERIFY(readBytes(FMain->CurrentFile).contains("<Caption>" + toCodePage(u"[2000] 새 화면") + "</Caption>"));
        QVERIFY(!FMain->DataChanged);
    }

    void deleteAsksThenRemovesTheSubtree()
    {
        QVERIFY(openSample());
        QTreeWidgetItem *top = FMain->TreeList->topLevelItem(0);
        QVERIFY(top->childCount() > 0);
        FMain->TreeList->setCurrentItem(top);
        const int topCount = FMain->TreeList->topLevelItemCount();
        const int entries = MenuManager->Items().Count();
        int subtree = 0; // the nodes below the first top-level node
        QTreeWidgetItemIterator it(top);
        // Steps past top, then counts nodes until the next node without a parent: the size of
        // top's subtree.
        for (++it; *it && (*it)->parent(); ++it)
            ++subtree;
        QVERIFY(subtree > 0);
        FPrompter->Answers.enqueue(QMessageBox::Cancel);
        // Delete asks first; Cancel leaves the tree and the change flag as they were.
        QTest::keyClick(FMain->TreeList, Qt::Key_Delete);
        QCOMPARE(FMain->TreeList->topLevelItemCount(), topCount);
        QVERIFY(!FMain->DataChanged);
        FPrompter->Answers.enqueue(QMessageBox::Ok);
        FMain->actDelete->trigger();
        // Both the key and the action asked, with the same caption and question.
        QCOMPARE(FPrompter->Questions.size(), 2);
        QCOMPARE(FPrompter->Questions.last().Text, u"현재 메뉴 및 하위메뉴를 삭제하시겠습니까 ?"_qs);
        QCOMPARE(FPrompter->Questions.last().Caption, u"확인"_qs);
        QCOMPARE(FMain->TreeList->topLevelItemCount(), topCount - 1);
        // The entries of the whole subtree leave the document with it.
        QCOMPARE(MenuManager->Items().Count(), entries - 1 - subtree);
        // Deleting is a change of the document: it is offered for saving.
        QVERIFY(FMain->DataChanged);
        FMain->actSave->trigger();
        TMenuCollection saved;
        saved.SetSaveMode(smText);
        QVERIFY(saved.LoadFromFile(FMain->CurrentFile));
        // The file read back holds only the entries that were left.
        QCOMPARE(saved.Count(), 1);
    }

    void groupAssignmentReachesEveryEntry()
    {
        QVERIFY(openSample());
        // The tree is collapsed first, so the assignment must also reach entries whose nodes are
        // hidden.
        FMain->TreeList->collapseAll();
        FPrompter->Inputs.enqueue(u"영업"_qs);
        FMain->findChild<QAction *>(u"mnuGroup"_qs)->trigger();
        // The prompter records the input box's texts joined by '|'.
        QCOMPARE(FPrompter->InputCaptions, QStringList{u"메뉴그룹 일괄지정|그룹명"_qs});
        for (QTreeWidgetItemIterator it(FMain->TreeList); *it; ++it)
            QCOMPARE(NodeEntry(*it)->Group(), u"영업"_qs);
        QVERIFY(FMain->DataChanged);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
