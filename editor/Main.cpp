#include "Main.h"

#include "Config.h"
#include "EditCommands.h"
#include "EditMenuItem.h"
#include "Global.h"
#include "Level.h"
#include "Pictures.h"
#include "Problems.h"
#include "ScreenFit.h"
#include "Preview.h"
#include "Compare.h"
#include "PermissionTable.h"
#include "Search.h"
#include "UsersDialog.h"
#include "vrelMenu.h"
#include "vrelIniFile.h"
#include "vrelMenuCheck.h"
#include "vrelPrompt.h"
#include "vrelShortCut.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <vector>

namespace {

const QString kMenuFileFilter = QStringLiteral("메뉴 파일(*.dat)");
const QString kMenuFileSuffix = QStringLiteral("dat");
const QString kSaveQuestion = QStringLiteral("변경한 내용을 저장하시겠습니까 ?");
const QString kConfirmCaption = QStringLiteral("확인");
const QString kTitle = QStringLiteral("Brenvik 1.12");
const QString kCompressedMenuFile =
    QStringLiteral("압축된 메뉴 파일입니다. 열기로는 읽을 수 없으니 \"메뉴 병합\"으로 불러오십시오.");

// A message about a file: the file's name, then what is wrong with it.
QString aboutFile(const QString &fileName, const QString &text)
{
    return QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(fileName), text);
}

// A read error of a menu file in the user's words. A Count that asks past
// the end of the list is told as which entry asks for what is not there.
QString readErrorText(const QString &fileName, const TMenuCollection &read, const EVrelError &error)
{
    if (dynamic_cast<const EListError *>(&error)) {
        const TMenuShape shape = ReadMenuShape(read);
        if (shape.Failed())
            return aboutFile(fileName, QStringLiteral("파일이 손상되었습니다: %1번째 메뉴 %2 (%3)\n"
                                                      "열려 있던 메뉴는 그대로 둡니다.")
                                           .arg(shape.AskingEntry + 1)
                                           .arg(CountPastEndText(*read.Items(shape.AskingEntry)), error.Message()));
    }
    return aboutFile(fileName, error.Message());
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(kTitle);
    setFont(EditorFont());
    ImageList1 = ToolbarPictures();
    TreeImages = TreePictures();
    StateImages = StatePictures();
    EditMenuItem = [this](TMenuCollectionItem &item, bool &cascade) {
        return ShowEditMenuItem(item, cascade, this, {}, AncestorReach(TreeList->currentItem()));
    };
    SearchMenu = [this](qint32 &method, QString &name) { return ShowSearch(method, name, this); };
    LevelCalculator = [this] { return ShowLevel(this); };

    createActions();
    createUndo();
    createToolBar();
    createMenus();
    createTree();
    createProblemList();
    createPreview();
    createReviewPanes();
    arrangePanes();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFixedHeight(19);
    StatusBar->setSizeGripEnabled(false);
    setStatusBar(StatusBar);

    // The client area, below the menu bar: 342 × 536 at 456, 142, moved and
    // made smaller where the screen is smaller (or scaled up).
    setGeometry(FitOnScreen(QRect(456, 142, 342, 536 + menuBar()->sizeHint().height()),
                            screen()->availableGeometry()));
}

TfrmMain::~TfrmMain()
{
    // The steps go while the window is whole: the stack tells the window of
    // its last changes as it empties.
    delete UndoStack;
    ClearTreeNodes(*TreeList); // the view's own clearing recurses as deep as the tree
}

// ---------------------------------------------------------------------------
// Window

void TfrmMain::createActions()
{
    struct Row {
        QAction **Target;
        const char *Name;
        const char *ShortHint;
        const char *LongHint;
        int Picture;
        QList<QKeySequence> Keys;
        std::function<void(TfrmMain *)> Handler;
    };
    const Row rows[] = {
        {&actNew, "actNew", "새로 만들기", "새 메뉴 데이터 파일을 만듭니다", 0, {QKeySequence(Qt::CTRL | Qt::Key_N)}, &TfrmMain::DoNewFile},
        {&actOpen, "actOpen", "열기", "메뉴 데이터 파일을 엽니다", 1, {QKeySequence(Qt::CTRL | Qt::Key_O)}, &TfrmMain::DoOpen},
        {&actClose, "actClose", "닫기", "편집중인 메뉴 데이터파일을 닫습니다", -1, {}, &TfrmMain::DoCloseFile},
        {&acAppend, "acAppend", "병합", "다른 메뉴 파일을 불러와 합칩니다", -1, {}, &TfrmMain::ExecuteMerge},
        {&actSave, "actSave", "저장", "편집중인 메뉴 데이터파일을 저장합니다", 2, {QKeySequence(Qt::CTRL | Qt::Key_S)}, &TfrmMain::DoSave},
        {&actSaveAs, "actSaveAs", "다른 이름으로 저장", "편집중인 메뉴 데이터파일을 다른 이름으로 저장합니다", -1, {}, &TfrmMain::DoSaveAs},
        {&actExitApp, "actExitApp", "끝내기", "편집을 마치고 종료합니다", -1, {}, &TfrmMain::DoExitApp},
        {&actDelete, "actDelete", "삭제", "현재 메뉴를 삭제합니다", 6, {QKeySequence(Qt::Key_Delete)}, &TfrmMain::DoDelete},
        {&actAbout, "actAbout", "프로그램 정보", "메뉴 편집기의 등록정보를 보입니다", 9, {}, &TfrmMain::AboutExecute},
        {&actAdd, "actAdd", "추가", "메뉴를 추가합니다", 4, {QKeySequence(Qt::Key_Insert)}, &TfrmMain::DoAdd},
        {&actAddChild, "actAddChild", "하위메뉴 추가", "하위 메뉴를 추가합니다", 5, {QKeySequence(Qt::CTRL | Qt::Key_Insert)}, &TfrmMain::DoAddChild},
        {&AcInsertSeperate, "AcInsertSeperate", "구분선", "구분선을 추가합니다", -1, {}, &TfrmMain::DoAddSeperate},
        {&actEdit, "actEdit", "편집", "선택한 메뉴 속성을 수정합니다", 3, {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, &TfrmMain::DoEdit},
        {&actPreView, "actPreView", "미리보기", "편집중인 메뉴를 실제모양으로 보입니다", 7, {}, &TfrmMain::ExecutePreview},
        {&actExpand, "actExpand", "펼치기", "모든 메뉴를 펼칩니다", 8, {}, &TfrmMain::ExpandExecute},
        {&acCollapse, "acCollapse", "닫기", "모든 메뉴를 닫습니다", -1, {}, &TfrmMain::ExecuteCollapse},
        {&actFind, "actFind", "찾기", "메뉴를 검색합니다", -1, {QKeySequence(Qt::CTRL | Qt::Key_F)}, &TfrmMain::ExecuteFind},
        {&actMoveUp, "actMoveUp", "위로", "현재 메뉴를 위로 이동합니다", -1, {QKeySequence(Qt::CTRL | Qt::Key_Up)}, &TfrmMain::ExecuteMoveUp},
        {&actMoveDown, "actMoveDown", "아래로", "현재 메뉴를 아래로 이동합니다", -1, {QKeySequence(Qt::CTRL | Qt::Key_Down)}, &TfrmMain::ExecuteMoveDown},
        {&acFindNext, "acFindNext", "", "", -1, {QKeySequence(Qt::Key_F3)}, &TfrmMain::FindNext},
        {&acCopy, "acCopy", "복사", "메뉴 내용을 복사하여 새 메뉴를 만듭니다", -1, {}, &TfrmMain::DoCopy},
        {&actCheck, "actCheck", "검사", "메뉴 정의에서 문제를 찾아 목록으로 보입니다", -1, {QKeySequence(Qt::Key_F7)}, &TfrmMain::ExecuteCheck},
        {&actGroupView, "actGroupView", "그룹별 보기", "사용자 그룹이 보게 될 메뉴를 트리 옆에 보입니다", -1, {QKeySequence(Qt::Key_F8)}, &TfrmMain::ExecuteGroupView},
    };
    for (const Row &row : rows) {
        const QString shortHint = QString::fromUtf8(row.ShortHint);
        const QString longHint = QString::fromUtf8(row.LongHint);
        auto *action = new QAction(shortHint, this);
        action->setObjectName(QLatin1String(row.Name));
        if (!shortHint.isEmpty() || !longHint.isEmpty()) {
            action->setToolTip(shortHint);
            // The whole hint; the status bar shows its long part.
            action->setStatusTip(shortHint + u'|' + longHint);
        }
        if (row.Picture >= 0)
            action->setIcon(ImageList1.at(row.Picture));
        action->setShortcuts(row.Keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, handler = row.Handler] { run([this, &handler] { handler(this); }); });
        addAction(action);
        *row.Target = action;
        ActionList.append(action);
    }
    // Not one of the toolbar list's pictures, which the magnifier of 미리보기 is.
    actGroupView->setIcon(GroupViewPicture());
}

void TfrmMain::createUndo()
{
    UndoStack = new QUndoStack(this);
    const auto follow = [this] {
        DataChanged = !UndoStack->isClean();
        updateTitle();
    };
    connect(UndoStack, &QUndoStack::indexChanged, this, follow);
    connect(UndoStack, &QUndoStack::cleanChanged, this, follow);
    auto make = [this](QAction *&target, const char *name, const char *text, const char *longHint,
                       QStyle::StandardPixmap picture, QKeySequence key, bool undo) {
        const QString shortHint = QString::fromUtf8(text).section(u'(', 0, 0);
        target = new QAction(shortHint, this);
        target->setObjectName(QLatin1String(name));
        target->setToolTip(shortHint);
        target->setStatusTip(shortHint + u'|' + QString::fromUtf8(longHint));
        target->setIcon(style()->standardIcon(picture));
        target->setShortcut(key);
        target->setShortcutContext(Qt::WindowShortcut);
        target->setEnabled(false);
        connect(target, &QAction::triggered, this, [this, undo] {
            run([this, undo] { undo ? UndoStack->undo() : UndoStack->redo(); });
        });
        addAction(target);
    };
    make(actUndo, "actUndo", "실행 취소(&U)", "마지막 변경을 되돌립니다", QStyle::SP_ArrowBack,
         QKeySequence(Qt::CTRL | Qt::Key_Z), true);
    make(actRedo, "actRedo", "다시 실행(&R)", "되돌린 변경을 다시 합니다", QStyle::SP_ArrowForward,
         QKeySequence(Qt::CTRL | Qt::Key_Y), false);
    connect(UndoStack, &QUndoStack::canUndoChanged, actUndo, &QAction::setEnabled);
    connect(UndoStack, &QUndoStack::canRedoChanged, actRedo, &QAction::setEnabled);
}

void TfrmMain::createToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setFixedHeight(28);
    ToolBar1->setContentsMargins(6, 0, 0, 0);
    ToolBar1->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    auto button = [this](const char *name, QAction *action) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setDefaultAction(action);
        b->setAutoRaise(true);
        b->setFixedSize(25, 24);
        ToolBar1->addWidget(b);
    };
    button("tbNew", actNew);
    button("tbOpen", actOpen);
    button("tbSave", actSave);
    ToolBar1->addSeparator();
    button("tbEdit", actEdit);
    button("tbAdd", actAdd);
    button("tbAddChild", actAddChild);
    button("tbDelete", actDelete);
    ToolBar1->addSeparator();
    button("tbUndo", actUndo);
    button("tbRedo", actRedo);
    ToolBar1->addSeparator();
    button("tbPreview", actPreView);
    ToolBar1->addSeparator();
    button("tbAbout", actAbout);

    // The permission mask of new entries and its calculator have a row of
    // their own, so that a narrow window never hides them behind the
    // toolbar's overflow button.
    addToolBarBreak(Qt::TopToolBarArea);
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->setFixedHeight(28);
    ToolBar2->setContentsMargins(6, 0, 0, 0);
    ToolBar2->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, ToolBar2);
    auto *levelLabel = new QLabel(QStringLiteral("새 메뉴 권한(&L) "), ToolBar2);
    ToolBar2->addWidget(levelLabel);

    Level = new QLineEdit(QStringLiteral("65535"), ToolBar2);
    levelLabel->setBuddy(Level);
    Level->setObjectName(QStringLiteral("Level"));
    Level->setReadOnly(true);
    Level->setFixedWidth(40);
    ToolBar2->addWidget(Level);
    tbCalc = new QToolButton(ToolBar2);
    tbCalc->setObjectName(QStringLiteral("tbCalc"));
    tbCalc->setIcon(ImageList1.at(10));
    tbCalc->setAutoRaise(true);
    tbCalc->setFixedSize(25, 24);
    connect(tbCalc, &QToolButton::clicked, this, [this] { run([this] { tbCalcClick(); }); });
    tbCalc->setAccessibleName(QStringLiteral("권한 계산기"));
    ToolBar2->addWidget(tbCalc);
    // The preview per user group sits beside the level, which is about the
    // same groups.
    ToolBar2->addSeparator();
    auto *tbGroupView = new QToolButton(ToolBar2);
    tbGroupView->setObjectName(QStringLiteral("tbGroupView"));
    tbGroupView->setDefaultAction(actGroupView);
    tbGroupView->setAutoRaise(true);
    tbGroupView->setFixedSize(25, 24);
    ToolBar2->addWidget(tbGroupView);
}

void TfrmMain::createMenus()
{
    // A menu item shows its own text and runs its action; the action's
    // shortcut is shown beside the text in the text form menu files use
    // ("Enter", "Ins", "Ctrl+Up").
    auto item = [this](QMenu *menu, const char *name, const char *text, QAction *action) {
        QString label = QString::fromUtf8(text);
        if (action && !action->shortcut().isEmpty())
            label += u'\t' + ShortCutToText(action->shortcut());
        auto *entry = new QAction(label, menu);
        entry->setObjectName(QLatin1String(name));
        if (action) {
            entry->setIcon(action->icon());
            entry->setStatusTip(action->statusTip());
            entry->setEnabled(action->isEnabled());
            connect(entry, &QAction::triggered, action, &QAction::trigger);
            connect(action, &QAction::changed, entry, [entry, action] { entry->setEnabled(action->isEnabled()); });
        }
        menu->addAction(entry);
        return entry;
    };
    auto newMenu = [this](const char *name, const char *title) {
        auto *menu = menuBar()->addMenu(QString::fromUtf8(title));
        menu->setObjectName(QLatin1String(name));
        menu->setFont(EditorFont());
        return menu;
    };
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *file = newMenu("mnuFile", "파일(&F)");
    item(file, "mnuNew", "새로 만들기(&N)", actNew);
    item(file, "mnuOpen", "열기(&O)...", actOpen);
    item(file, "mnuClose", "닫기(&C)", actClose);
    file->addSeparator();
    item(file, "mnuMerge", "메뉴 병합(&M)...", acAppend);
    actCompare = new QAction(QStringLiteral("비교"), this);
    actCompare->setObjectName(QStringLiteral("actCompare"));
    actCompare->setStatusTip(QStringLiteral("비교|디스크의 메뉴 파일과 편집중인 메뉴를 비교합니다"));
    connect(actCompare, &QAction::triggered, this, [this] { run([this] { ExecuteCompare(); }); });
    item(file, "mnuCompare", "비교(&D)...", actCompare);
    // "내보내기" has no command yet; it is shown but cannot be chosen.
    item(file, "N20", "내보내기(&E)", nullptr)->setEnabled(false);
    file->addSeparator();
    item(file, "mnuSave", "저장(&S)", actSave);
    item(file, "mnuSaveAs", "다른 이름으로 저장(&A)...", actSaveAs);
    file->addSeparator();
    mnuRecent = file->addMenu(QStringLiteral("최근 파일(&R)"));
    mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
    mnuRecent->setFont(EditorFont());
    updateRecentMenu();
    file->addSeparator();
    item(file, "mnuExitApp", "끝내기(&X)", actExitApp);

    QMenu *edit = newMenu("mnuEdit", "편집(&E)");
    item(edit, "mnuUndo", "실행 취소(&U)", actUndo);
    item(edit, "mnuRedo", "다시 실행(&R)", actRedo);
    edit->addSeparator();
    item(edit, "mnuProperty", "속성(&P)...", actEdit);
    edit->addSeparator();
    item(edit, "mnuAdd", "메뉴 추가(&A)", actAdd);
    item(edit, "mnuAddChild", "하위메뉴 추가(&C)", actAddChild);
    item(edit, "mnuDelete", "메뉴 삭제(&D)", actDelete);
    edit->addSeparator();
    item(edit, "N17", "구분선 추가(&S)", AcInsertSeperate);
    item(edit, "mnuCopy", "메뉴 복사(&L)", acCopy);
    connect(item(edit, "mnuGroup", "그룹 일괄지정(&G)", nullptr), &QAction::triggered, this,
            [this] { run([this] { mnuGroupClick(); }); });
    edit->addSeparator();
    // Each item of a menu has its own access key: 실행 취소 keeps U.
    item(edit, "mnuMoveUp", "위로(&M)", actMoveUp);
    item(edit, "mnuMoveDown", "아래로(&W)", actMoveDown);
    edit->addSeparator();
    item(edit, "mnuFind", "찾기(&F)...", actFind);
    item(edit, "acFindNext1", "다음 찾기(&N)", acFindNext);
    item(edit, "mnuCheck", "검사(&K)", actCheck);
    edit->addSeparator();
    actUsers = new QAction(QStringLiteral("사용자"), this);
    actUsers->setObjectName(QStringLiteral("actUsers"));
    actUsers->setStatusTip(QStringLiteral("사용자|사용자 디렉터리의 사용자와 그들이 속한 사용자 그룹을 관리합니다"));
    connect(actUsers, &QAction::triggered, this, [this] { run([this] { ExecuteUsers(); }); });
    item(edit, "mnuUsers", "사용자(&I)...", actUsers);
    connect(item(edit, "mnuOption", "옵션(&O)...", nullptr), &QAction::triggered, this,
            [this] { run([this] { mnuOptionClick(); }); });

    QMenu *view = newMenu("mnuView", "보기(&V)");
    item(view, "mnuPreView", "미리보기(&P)...", actPreView);
    item(view, "mnuGroupView", "그룹별 보기(&G)", actGroupView);
    actPermissionTable = new QAction(QStringLiteral("권한표"), this);
    actPermissionTable->setObjectName(QStringLiteral("actPermissionTable"));
    actPermissionTable->setStatusTip(QStringLiteral("권한표|모든 메뉴의 사용자 그룹 권한을 표로 보고 바꿉니다"));
    actPermissionTable->setCheckable(true);
    connect(actPermissionTable, &QAction::triggered, this, [this] { run([this] { ExecutePermissionTable(); }); });
    item(view, "mnuPermissionTable", "권한표(&T)", actPermissionTable);
    view->addSeparator();
    item(view, "mnuFullExpand", "모두 펼치기(&E)", actExpand);
    item(view, "mnuFullCollapse", "모두 접기(&C)", acCollapse);

    QMenu *help = newMenu("mnuHelp", "도움말(&H)");
    item(help, "mnuAbout", "프로그램 정보(&A)...", actAbout);

    TreePopup = new QMenu(this);
    TreePopup->setObjectName(QStringLiteral("TreePopup"));
    TreePopup->setFont(EditorFont());
    item(TreePopup, "pmAdd", "메뉴 추가(&A)", actAdd);
    item(TreePopup, "pmAddChild", "하위메뉴 추가(&C)", actAddChild);
    item(TreePopup, "pmDelete", "메뉴 삭제(&D)", actDelete);
    TreePopup->addSeparator();
    item(TreePopup, "pmAddSeperate", "구분선 추가(&S)", AcInsertSeperate);
    item(TreePopup, "pmCopy", "메뉴 복사(&L)", acCopy);
    TreePopup->addSeparator();
    item(TreePopup, "pmExpand", "모두 펼치기(&E)", actExpand);
    item(TreePopup, "pmCollapse", "모두 접기(&O)", acCollapse);
    TreePopup->addSeparator();
    item(TreePopup, "pmProperty", "속성(&P)...", actEdit);
}

void TfrmMain::createTree()
{
    TreeList = new TEntryTree(this);
    TreeList->setObjectName(QStringLiteral("TreeList"));
    TreeList->setHeaderHidden(true);
    TreeList->setColumnCount(1);
    TreeList->setIndentation(28);
    TreeList->setIconSize(QSize(18, 18));
    // Every row is one picture and one line of text in the tree's font. Told
    // so, the view places a row by its number: otherwise showing a node far
    // down a long list (after an add, a find, a move) measured the text of
    // every row above it.
    TreeList->setUniformRowHeights(true);
    TreeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeList->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click selects the node under the pointer first (the view
        // does that on the press), so the pop-up acts on it.
        TreePopup->popup(TreeList->viewport()->mapToGlobal(pos));
    });
    // Drags start on a node; drops are this window's to handle.
    TreeList->setDragEnabled(true);
    TreeList->setDragDropMode(QAbstractItemView::DragDrop);
    TreeList->setDefaultDropAction(Qt::CopyAction);
    TreeList->viewport()->installEventFilter(this);
    connect(TreeList, &QTreeWidget::itemDoubleClicked, this, [this] { run([this] { DoEdit(); }); });
    TreeList->OnGetPicture = [this](const QTreeWidgetItem *node) { return TreeImages.at(TreeListGetImageIndex(node)); };
    // The keys of the commands on the selected node (Enter, Insert, Delete,
    // Ctrl+Up, ...) act only while the tree has the focus: in a field or a
    // list of a pane the same keys are that widget's own.
    for (QAction *treeCommand : {actEdit, actAdd, actAddChild, actDelete, actMoveUp, actMoveDown}) {
        treeCommand->setShortcutContext(Qt::WidgetShortcut);
        TreeList->addAction(treeCommand);
    }
    setCentralWidget(TreeList);
}

void TfrmMain::createPreview()
{
    Preview = new TPreviewPane(*TreeList, this);
    addDockWidget(Qt::RightDockWidgetArea, Preview);
    Preview->hide();
    actGroupView->setCheckable(true);
    connect(Preview, &QDockWidget::visibilityChanged, actGroupView, &QAction::setChecked);
    connect(Preview, &TPreviewPane::EntryChosen, this, &TfrmMain::FocusNode);
    // Every step done, undone or redone, and every change of the tree's
    // nodes (open, close), is a change of the document.
    connect(UndoStack, &QUndoStack::indexChanged, Preview, &TPreviewPane::DocumentChanged);
    QAbstractItemModel *nodes = TreeList->model();
    connect(nodes, &QAbstractItemModel::rowsInserted, Preview, &TPreviewPane::DocumentChanged);
    connect(nodes, &QAbstractItemModel::rowsRemoved, Preview, &TPreviewPane::DocumentChanged);
    connect(nodes, &QAbstractItemModel::modelReset, Preview, &TPreviewPane::DocumentChanged);
}

bool TfrmMain::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        ApplicationEvents1Hint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != TreeList->viewport())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (TreeListDragOver()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A copy as far as the view knows, so that it removes nothing itself.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const QPoint at = drop->position().toPoint();
        run([this, at] { TreeListDragDrop(at.x(), at.y()); });
        return true;
    }
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    bool goOn = false;
    run([&] { goOn = CheckSaveChanges(); });
    if (goOn) {
        SaveLayout();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------
// Layout

void TfrmMain::arrangePanes()
{
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    tabifyDockWidget(Problems, PermissionTable);
    tabifyDockWidget(PermissionTable, Comparison);
    for (QDockWidget *pane : {static_cast<QDockWidget *>(Problems), static_cast<QDockWidget *>(PermissionTable),
                              static_cast<QDockWidget *>(Comparison), static_cast<QDockWidget *>(Preview)}) {
        connect(pane, &QDockWidget::visibilityChanged, this, [this, pane](bool visible) {
            if (!visible)
                return;
            // Once the main window's layout has taken the pane in.
            QTimer::singleShot(0, this, [this, pane] {
                if (pane != Preview)
                    giveRoom(pane);
                keepOnScreen();
            });
        });
    }
}

void TfrmMain::giveRoom(QDockWidget *pane)
{
    if (FRoomGiven.contains(pane) || pane->isFloating() || !pane->isVisible())
        return;
    FRoomGiven.append(pane);
    // A summary line, a header and ten rows of a list, at most half the window.
    const int rows = pane->fontMetrics().height() + 8;
    resizeDocks({pane}, {std::min(12 * rows, height() / 2)}, Qt::Vertical);
}

void TfrmMain::keepOnScreen()
{
    if (isMaximized() || isFullScreen() || !screen())
        return;
    const QRect fitted = FitOnScreen(geometry(), screen()->availableGeometry());
    if (fitted != geometry())
        setGeometry(fitted);
}

namespace {
const QString kLayoutSection = QStringLiteral("WINDOW");
} // namespace

void TfrmMain::RestoreLayout()
{
    const TVrelIniFile ini(SettingsFileName());
    if (!ini.SectionExists(kLayoutSection))
        return; // the first start: the default window
    const QRect saved(int(ini.ReadInteger(kLayoutSection, QStringLiteral("LEFT"), x())),
                      int(ini.ReadInteger(kLayoutSection, QStringLiteral("TOP"), y())),
                      int(ini.ReadInteger(kLayoutSection, QStringLiteral("WIDTH"), width())),
                      int(ini.ReadInteger(kLayoutSection, QStringLiteral("HEIGHT"), height())));
    if (saved.width() > 0 && saved.height() > 0) {
        // The screen the window was on, if it is still there; else the
        // window's own screen, at the default place.
        const QScreen *on = QGuiApplication::screenAt(saved.center());
        const QRect wanted = on ? saved : QRect(geometry().topLeft(), saved.size());
        setGeometry(FitOnScreen(wanted, (on ? on : screen())->availableGeometry()));
    }
    const QByteArray panes =
        QByteArray::fromBase64(ini.ReadString(kLayoutSection, QStringLiteral("PANES"), QString()).toLatin1());
    if (!panes.isEmpty() && restoreState(panes)) {
        // The panes come back at the sizes they had; the window keeps its own.
        Preview->KeepWindowSize();
        FRoomGiven = {Problems, PermissionTable, Comparison};
    }
    if (ini.ReadInteger(kLayoutSection, QStringLiteral("MAXIMIZED"), 0) != 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::SaveLayout() const
{
    const QRect frame = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    try {
        TVrelIniFile ini(SettingsFileName());
        ini.WriteInteger(kLayoutSection, QStringLiteral("LEFT"), frame.x());
        ini.WriteInteger(kLayoutSection, QStringLiteral("TOP"), frame.y());
        ini.WriteInteger(kLayoutSection, QStringLiteral("WIDTH"), frame.width());
        ini.WriteInteger(kLayoutSection, QStringLiteral("HEIGHT"), frame.height());
        ini.WriteInteger(kLayoutSection, QStringLiteral("MAXIMIZED"), isMaximized() ? 1 : 0);
        ini.WriteString(kLayoutSection, QStringLiteral("PANES"), QString::fromLatin1(saveState().toBase64()));
        ini.UpdateFile();
    } catch (const EVrelError &) {
        // Only the layout is lost: the next start opens with the default
        // window, and the settings themselves report a file that cannot be
        // written when they are saved.
    }
}

void TfrmMain::run(const std::function<void()> &command)
{
    try {
        command();
    } catch (const EVrelError &e) {
        Prompter().ShowError(e.Message());
    } catch (const std::exception &e) {
        Prompter().ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void TfrmMain::ApplicationEvents1Hint(const QString &hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    StatusBar->showMessage(bar < 0 ? hint : hint.mid(bar + 1));
}

// ---------------------------------------------------------------------------
// Tree nodes

int TfrmMain::TreeListGetImageIndex(const QTreeWidgetItem *node) const
{
    return node->childCount() == 0 ? 3 : node->isExpanded() ? 2 : 1;
}

void TfrmMain::FocusNode(QTreeWidgetItem *node)
{
    TreeList->setCurrentItem(node);
    node->setSelected(true);
    TreeList->scrollToItem(node);
}

// ---------------------------------------------------------------------------
// The document

bool TfrmMain::CheckSaveChanges()
{
    if (!DataChanged)
        return true;
    switch (Prompter().Ask(kConfirmCaption, kSaveQuestion,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return DoSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TfrmMain::closeDocument()
{
    // The steps and the tree refer to the manager's entries: they go first.
    UndoStack->clear();
    ClearTreeNodes(*TreeList);
    MenuManager->Clear();
    CurrentFile.clear();
    DataChanged = false;
    Problems->Clear();
    Comparison->Clear();
    updateTitle();
}

void TfrmMain::DoNewFile()
{
    if (CheckSaveChanges())
        closeDocument();
}

void TfrmMain::DoCloseFile()
{
    if (CheckSaveChanges())
        closeDocument();
}

void TfrmMain::DoOpen()
{
    if (!CheckSaveChanges())
        return;
    const QString fileName = Prompter().OpenFileName(kMenuFileFilter, kMenuFileSuffix);
    if (!fileName.isEmpty())
        OpenMenuFile(fileName);
}

bool TfrmMain::OpenMenuFile(const QString &FileName)
{
    // Always a full path: the document is known by it, and the manager keeps
    // its directory as Path.
    const QFileInfo info(FileName);
    const QString path = info.absoluteFilePath();
    if (!info.exists() || info.isDir()) {
        Prompter().ShowMessage(aboutFile(path, TVrelMenuManager::kNoMenuFile));
        return false;
    }
    // Read the whole file and its tree first: a file that cannot be read
    // whole leaves the open document as it is. What was read becomes the
    // document as it stands; the file is not read again.
    TMenuCollection read;
    try {
        // The document is read in the plain form; a compressed file would read
        // as garbage entries, so it is refused and left to Merge, which reads both.
        if (MenuFileForm(path) == TMenuFileForm::Compressed) {
            Prompter().ShowError(aboutFile(path, kCompressedMenuFile));
            return false;
        }
        read.SetSaveMode(smText);
        if (!read.LoadFromFile(path)) { // gone since it was looked for
            Prompter().ShowMessage(aboutFile(path, TVrelMenuManager::kNoMenuFile));
            return false;
        }
        ReadMenuTree<int>(read, [](int, TMenuCollectionItem &) { return 0; });
    } catch (const EVrelError &e) {
        Prompter().ShowError(readErrorText(path, read, e));
        return false;
    }
    UndoStack->clear();
    ClearTreeNodes(*TreeList);
    MenuManager->TakeLoaded(path, read);
    CurrentFile = path;
    DataChanged = false;
    MenuManager->BuildMenus(TreeList, true);
    TreeList->setFocus();
    if (TreeList->topLevelItemCount() > 0)
        FocusNode(TreeList->topLevelItem(0));
    Problems->Clear();
    Comparison->Clear();
    updateTitle();
    rememberFile(path);
    return true;
}

void TfrmMain::AddNodeEntry(TMenuCollection &collection, QTreeWidgetItem *node, const QString &top)
{
    TMenuCollectionItem *entry = collection.Add();
    entry->Assign(*NodeEntry(node));
    entry->SetCount(node->childCount());
    entry->SetTop(top);
}

void TfrmMain::WriteDocument(const QString &FileName) const
{
    // Each node's entry is copied as AddNodeEntry copies it, written and let
    // go before the next: the text goes out as it is made, and the document
    // is never held twice.
    TMenuCollection passing;
    passing.SetSaveMode(smText);
    TXMLCollectionWriter writer(FileName, passing.DTDName(), passing.SaveMode());
    // Pre-order: each node before its children, children in display order;
    // every node carries the caption of its top-level ancestor.
    std::vector<QTreeWidgetItem *> pending;
    for (int i = 0; i < TreeList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *topNode = TreeList->topLevelItem(i);
        const QString top = NodeEntry(topNode)->Caption();
        pending.push_back(topNode);
        while (!pending.empty()) {
            QTreeWidgetItem *node = pending.back();
            pending.pop_back();
            AddNodeEntry(passing, node, top);
            writer.Add(*passing.Items(0));
            passing.Clear();
            for (int c = node->childCount() - 1; c >= 0; --c)
                pending.push_back(node->child(c));
        }
    }
    writer.Commit();
}

bool TfrmMain::DoSave()
{
    if (CurrentFile.isEmpty())
        return DoSaveAs();
    try {
        WriteDocument(CurrentFile);
    } catch (const EVrelError &e) {
        Prompter().ShowError(e.Message());
        return false;
    }
    UndoStack->setClean();
    DataChanged = false;
    updateTitle();
    return true;
}

bool TfrmMain::DoSaveAs()
{
    const QString fileName = Prompter().SaveFileName(kMenuFileFilter, kMenuFileSuffix);
    if (fileName.isEmpty())
        return false;
    // The document takes the new name only once it has been written there.
    const QString previous = CurrentFile;
    CurrentFile = QFileInfo(fileName).absoluteFilePath();
    if (DoSave()) {
        rememberFile(CurrentFile);
        return true;
    }
    CurrentFile = previous;
    return false;
}

void TfrmMain::DoExitApp()
{
    close();
}

void TfrmMain::ExecuteMerge()
{
    const QString fileName = Prompter().OpenFileName(kMenuFileFilter, kMenuFileSuffix);
    if (!fileName.isEmpty())
        MergeMenuFile(fileName);
}

void TfrmMain::MergeMenuFile(const QString &FileName)
{
    TMenuCollection merged;
    // Told apart by their content, by the library's one rule (a missing file
    // is left to the reader, which reports it).
    const bool compressed = QFileInfo::exists(FileName) && MenuFileForm(FileName) == TMenuFileForm::Compressed;
    merged.SetSaveMode(compressed ? smBinary : smText);
    try {
        if (!merged.LoadFromFile(FileName)) {
            Prompter().ShowMessage(aboutFile(FileName, TVrelMenuManager::kNoMenuFile));
            setAllExpanded(true);
            return;
        }
    } catch (const EVrelError &e) {
        Prompter().ShowError(aboutFile(FileName, e.Message()));
        return;
    }
    // Decode the whole tree before anything joins the document.
    struct Decoded {
        qsizetype Parent; // index into `decoded`, -1 at the top level
        TMenuCollectionItem *Entry;
    };
    std::vector<Decoded> decoded;
    decoded.reserve(size_t(merged.Count()));
    try {
        ReadMenuTree<qsizetype>(merged, [&](qsizetype parent, TMenuCollectionItem &entry) {
            decoded.push_back({parent - 1, &entry});
            return qsizetype(decoded.size()); // handles are index + 1; 0 is the top level
        });
    } catch (const EVrelError &e) {
        Prompter().ShowError(readErrorText(FileName, merged, e));
        return;
    }

    std::vector<QTreeWidgetItem *> nodes;
    nodes.reserve(decoded.size());
    const int topBefore = TreeList->topLevelItemCount();
    QTreeWidgetItem *selectedBefore = TreeList->currentItem();
    TreeList->setUpdatesEnabled(false);
    for (const Decoded &d : decoded) {
        TMenuCollectionItem *entry = MenuManager->Items().Add();
        entry->Assign(*d.Entry);
        entry->AfterParse();
        QTreeWidgetItem *node = d.Parent < 0 ? new TMenuTreeNode(TreeList, entry)
                                             : new TMenuTreeNode(nodes[size_t(d.Parent)], entry);
        node->setText(0, entry->Caption());
        nodes.push_back(node);
    }
    TreeList->setUpdatesEnabled(true);
    setAllExpanded(true);
    std::vector<QTreeWidgetItem *> added;
    for (int i = topBefore; i < TreeList->topLevelItemCount(); ++i)
        added.push_back(TreeList->topLevelItem(i));
    if (!added.empty())
        UndoStack->push(new TNodesCommand(*this, QStringLiteral("메뉴 병합"), TNodesCommand::nkAdded,
                                          std::move(added), selectedBefore));
}

// ---------------------------------------------------------------------------
// Commands

void TfrmMain::DoEdit()
{
    QTreeWidgetItem *node = TreeList->currentItem();
    TMenuCollectionItem *entry = NodeEntry(node);
    if (!entry)
        return;
    // The dialog edits a copy; the step puts its values into the entry.
    TMenuCollection scratch;
    TMenuCollectionItem *edited = scratch.Add();
    edited->Assign(*entry);
    bool cascade = false;
    if (!EditMenuItem(*edited, cascade))
        return;
    UndoStack->push(new TEditEntryCommand(*this, node, *edited, cascade));
}

void TfrmMain::SetChildPermission(QTreeWidgetItem *node, qint32 mask)
{
    std::vector<QTreeWidgetItem *> pending;
    for (int c = 0; c < node->childCount(); ++c)
        pending.push_back(node->child(c));
    while (!pending.empty()) {
        QTreeWidgetItem *child = pending.back();
        pending.pop_back();
        NodeEntry(child)->SetPermission(mask);
        for (int c = 0; c < child->childCount(); ++c)
            pending.push_back(child->child(c));
    }
}

void TfrmMain::ExpandExecute()
{
    setAllExpanded(true);
}

void TfrmMain::ExecuteCollapse()
{
    setAllExpanded(false);
}

void TfrmMain::setAllExpanded(bool expanded)
{
    // The view opens or closes the nodes without announcing each one, and is
    // drawn once. A notice for every node had the view handle each change on
    // its own, which took far longer than the change itself (seconds on
    // 100,000 entries). Only the nodes with children are opened.
    std::vector<QTreeWidgetItem *> parents;
    if (expanded)
        for (QTreeWidgetItemIterator it(TreeList, QTreeWidgetItemIterator::HasChildren); *it; ++it)
            parents.push_back(*it);
    {
        const QSignalBlocker quietView(TreeList);
        TreeList->collapseAll();
        if (expanded)
            TreeList->ExpandNodes(parents);
    }
    TreeList->viewport()->update();
    // Closed, only the top-level nodes remain shown: the selection moves to
    // the one that holds it, so that it stays in sight and the keys go on
    // from there.
    QTreeWidgetItem *selected = TreeList->currentItem();
    if (!expanded && selected && selected->parent()) {
        while (selected->parent())
            selected = selected->parent();
        FocusNode(selected);
    }
}

void TfrmMain::ExecutePreview()
{
    DoSave();
}

void TfrmMain::ExecuteGroupView()
{
    Preview->setVisible(!Preview->isVisible());
}

void TfrmMain::AboutExecute()
{
    Prompter().ShowMessage(QStringLiteral("Vrel Brenvik 1.10"));
}

void TfrmMain::mnuOptionClick()
{
    ShowConfig(this);
}

void TfrmMain::mnuGroupClick()
{
    QString group;
    if (!Prompter().InputQuery(QStringLiteral("메뉴그룹 일괄지정"), QStringLiteral("그룹명"), group))
        return;
    bool changed = false;
    std::vector<std::pair<TMenuCollectionItem *, QString>> before;
    before.reserve(size_t(MenuManager->Items().Count())); // as many as there are nodes
    for (QTreeWidgetItemIterator it(TreeList); *it; ++it) {
        TMenuCollectionItem *entry = NodeEntry(*it);
        changed = changed || entry->Group() != group;
        before.emplace_back(entry, entry->Group());
        entry->SetGroup(group);
    }
    // Like every change of the document, the assignment is a step that is
    // offered for saving.
    if (changed)
        UndoStack->push(new TGroupCommand(*this, std::move(before), group));
}

void TfrmMain::DoAdd()
{
    QTreeWidgetItem *selected = TreeList->currentItem();
    const TUndoMacro step(*UndoStack, QStringLiteral("메뉴 추가"));
    DataChanged = true;
    TMenuCollectionItem *entry = MenuManager->Items().Add();
    QTreeWidgetItem *node;
    if (selected && selected->parent()) {
        // At the end of the selected node's sibling list, with the parent's mask.
        entry->SetPermission(NodeEntry(selected->parent())->Permission());
        node = new TMenuTreeNode(selected->parent(), entry);
    } else {
        bool ok = false;
        const int level = Level->text().toInt(&ok);
        entry->SetPermission(ok ? level : 65535);
        node = new TMenuTreeNode(TreeList, entry);
    }
    entry->SetGroup(DefaultMenuGroup);
    showAdded(node, selected);
    DoEdit();
}

void TfrmMain::DoAddChild()
{
    QTreeWidgetItem *selected = TreeList->currentItem();
    if (!selected)
        return;
    const TUndoMacro step(*UndoStack, QStringLiteral("하위메뉴 추가"));
    addChildEntry(selected);
    DoEdit();
}

void TfrmMain::DoAddSeperate()
{
    QTreeWidgetItem *selected = TreeList->currentItem();
    if (!selected)
        return;
    addChildEntry(selected, [](TMenuCollectionItem &separator) {
        separator.SetCaption(QStringLiteral("-"));
        separator.SetButtons({});
        separator.SetOptions({});
    });
}

void TfrmMain::addChildEntry(QTreeWidgetItem *parent, const std::function<void(TMenuCollectionItem &)> &fill)
{
    DataChanged = true;
    TMenuCollectionItem *entry = MenuManager->Items().Add();
    if (fill)
        fill(*entry);
    entry->SetGroup(NodeEntry(parent)->Group());
    entry->SetPermission(NodeEntry(parent)->Permission());
    auto *node = new TMenuTreeNode(parent, entry);
    node->setText(0, entry->Caption());
    parent->setExpanded(true);
    showAdded(node, parent);
}

void TfrmMain::showAdded(QTreeWidgetItem *node, QTreeWidgetItem *selectedBefore)
{
    FocusNode(node);
    recordAdded(node, selectedBefore);
}

void TfrmMain::DoCopy()
{
    QTreeWidgetItem *selected = TreeList->currentItem();
    if (!selected)
        return;
    const TUndoMacro step(*UndoStack, QStringLiteral("메뉴 복사"));
    DataChanged = true;
    TMenuCollectionItem *entry = MenuManager->Items().Add();
    entry->Assign(*NodeEntry(selected));
    QTreeWidgetItem *node = selected->parent() ? new TMenuTreeNode(selected->parent(), entry)
                                               : new TMenuTreeNode(TreeList, entry);
    node->setText(0, selected->text(0));
    entry->SetGroup(DefaultMenuGroup);
    showAdded(node, selected);
    DoEdit();
}

void TfrmMain::DoDelete()
{
    QTreeWidgetItem *selected = TreeList->currentItem();
    if (!selected)
        return;
    if (Prompter().Ask(kConfirmCaption, QStringLiteral("현재 메뉴 및 하위메뉴를 삭제하시겠습니까 ?"),
                       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    // The node with its subtree, and the entries of all of them, leave the
    // document; the step keeps them for undo.
    UndoStack->push(new TNodesCommand(*this, QStringLiteral("메뉴 삭제"), TNodesCommand::nkDeleted, {selected},
                                      selected));
}

void TfrmMain::recordAdded(QTreeWidgetItem *node, QTreeWidgetItem *selectedBefore)
{
    UndoStack->push(new TNodesCommand(*this, QString(), TNodesCommand::nkAdded, {node}, selectedBefore));
}

// ---------------------------------------------------------------------------
// Moves

void TfrmMain::ExecuteMoveUp()
{
    QTreeWidgetItem *selected = TreeList->currentItem();
    if (!selected)
        return;
    // The node shown directly above the selected one.
    QTreeWidgetItem *above = PreviousNode(TreeList, selected);
    if (!above)
        return;
    while (!NodeVisible(above))
        above = above->parent();
    const QString text = QStringLiteral("위로");
    if (NodeLevel(above) == NodeLevel(selected) || above == selected->parent())
        UndoStack->push(new TMoveCommand(*this, text, selected, above, mpBefore, selected));
    else if (above->parent())
        UndoStack->push(new TMoveCommand(*this, text, selected, above->parent(), mpLastChild, selected));
}

void TfrmMain::ExecuteMoveDown()
{
    QTreeWidgetItem *selected = TreeList->currentItem();
    if (!selected)
        return;
    QTreeWidgetItem *below = FindMoveDownTarget(selected);
    if (!below)
        return;
    const QString text = QStringLiteral("아래로");
    if (below->childCount() > 0 && below->isExpanded())
        UndoStack->push(new TMoveCommand(*this, text, selected, below, mpFirstChild, selected));
    else if (NodeLevel(below) == NodeLevel(selected))
        UndoStack->push(new TMoveCommand(*this, text, below, selected, mpBefore, selected));
    else
        UndoStack->push(new TMoveCommand(*this, text, selected, below, mpBefore, selected));
}

bool TfrmMain::TreeListDragOver()
{
    return true;
}

void TfrmMain::TreeListDragDrop(int X, int Y)
{
    QTreeWidgetItem *dragged = TreeList->currentItem();
    QTreeWidgetItem *target = TreeList->itemAt(X, Y);
    if (!dragged || !target || InsideSubtree(target, dragged))
        return;
    const QString text = QStringLiteral("끌어 놓기");
    if (X <= TreeList->indentation())
        UndoStack->push(new TMoveCommand(*this, text, dragged, target, mpBefore, dragged));
    else // as the target's last child, shown collapsed as a rebuilt subtree is
        UndoStack->push(new TMoveCommand(*this, text, dragged, target, mpLastChild, dragged, true));
}

// ---------------------------------------------------------------------------
// Search

bool TfrmMain::anyEntryMatches() const
{
    const TMenuCollection &items = MenuManager->Items();
    for (qsizetype i = 0; i < items.Count(); ++i)
        if (MatchesSearch(*items.Items(i), FindMethod, FindName))
            return true;
    return false;
}

bool TfrmMain::findFrom(QTreeWidgetItem *from)
{
    if (!from || !anyEntryMatches())
        return false;
    // Display order from `from` to the end, collapsed branches included.
    for (QTreeWidgetItemIterator it(from); *it; ++it) {
        QTreeWidgetItem *node = *it;
        if (!MatchesSearch(*NodeEntry(node), FindMethod, FindName))
            continue;
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeList->setFocus();
        TreeList->setCurrentItem(node);
        node->setSelected(true);
        TreeList->scrollToItem(node, QAbstractItemView::PositionAtTop);
        return true;
    }
    return false;
}

void TfrmMain::ExecuteFind()
{
    if (!SearchMenu(FindMethod, FindName))
        return;
    if (!findFrom(TreeList->topLevelItem(0)))
        Prompter().ShowMessage(QStringLiteral("%1을(를) 찾을 수 없습니다").arg(FindName));
}

void TfrmMain::FindNext()
{
    // Before anything was searched for, there is nothing to go on with: ask
    // for the text as Find does.
    if (FindName.isEmpty()) {
        ExecuteFind();
        return;
    }
    QTreeWidgetItem *selected = TreeList->currentItem();
    QTreeWidgetItem *start = TreeList->topLevelItem(0);
    if (selected) {
        QTreeWidgetItemIterator after(selected);
        start = *++after;
    }
    if (!findFrom(start))
        Prompter().ShowMessage(QStringLiteral("%1을(를) 더이상 찾을 수 없습니다").arg(FindName));
}

// ---------------------------------------------------------------------------
// Level calculator

void TfrmMain::tbCalcClick()
{
    const int mask = LevelCalculator();
    if (mask != -1)
        Level->setText(QString::number(mask));
}

// ---------------------------------------------------------------------------
// Problem list, title and recent files

void TfrmMain::createProblemList()
{
    Problems = new TProblemList(TreeList, this);
    Problems->setFont(EditorFont());
    addDockWidget(Qt::BottomDockWidgetArea, Problems);
    Problems->hide();
    // Every step, and every change of the tree's nodes, checks again.
    connect(UndoStack, &QUndoStack::indexChanged, Problems, &TProblemList::DocumentChanged);
    QAbstractItemModel *nodes = TreeList->model();
    connect(nodes, &QAbstractItemModel::rowsInserted, Problems, &TProblemList::DocumentChanged);
    connect(nodes, &QAbstractItemModel::rowsRemoved, Problems, &TProblemList::DocumentChanged);
    connect(nodes, &QAbstractItemModel::modelReset, Problems, &TProblemList::DocumentChanged);
}

void TfrmMain::ExecuteCheck()
{
    TMenuCheckOptions options;
    options.ModuleDir = ModuleDirectory;
    options.ModulePrefix = ModulePrefix;
    options.GroupNames = UserGroupNames;
    Problems->RunChecks(options);
}

void TfrmMain::updateTitle()
{
    QString title = kTitle;
    if (!CurrentFile.isEmpty())
        title += QStringLiteral(" - ") + QFileInfo(CurrentFile).fileName();
    if (DataChanged)
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void TfrmMain::rememberFile(const QString &fileName)
{
    try {
        RememberRecentFile(fileName);
    } catch (const EVrelError &) {
        // The list stays in memory for this run; a settings file that cannot
        // be written is reported when the settings themselves are saved.
    }
    updateRecentMenu();
}

void TfrmMain::updateRecentMenu()
{
    mnuRecent->clear();
    // A long path gives way in its middle, keeping the folder it starts in
    // and the file's name; the whole path is the item's tooltip.
    mnuRecent->setToolTipsVisible(true);
    const QFontMetrics metrics(mnuRecent->font());
    const int room = 60 * metrics.averageCharWidth();
    for (int i = 0; i < RecentFiles.size(); ++i) {
        const QString file = RecentFiles.at(i);
        const QString shown = QDir::toNativeSeparators(file);
        auto *entry = mnuRecent->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(metrics.elidedText(shown, Qt::ElideMiddle, room).replace(u'&', u"&&"_qs)));
        entry->setToolTip(shown);
        entry->setObjectName(QStringLiteral("mnuRecent%1").arg(i + 1));
        connect(entry, &QAction::triggered, this, [this, file] {
            run([this, &file] {
                if (CheckSaveChanges())
                    OpenMenuFile(file);
            });
        });
    }
    mnuRecent->setEnabled(!RecentFiles.isEmpty());
}

// ---------------------------------------------------------------------------
// Review: the permission table and the comparison with a file

void TfrmMain::createReviewPanes()
{
    PermissionTable = new TPermissionTable(*this, this);
    PermissionTable->setFont(EditorFont());
    addDockWidget(Qt::BottomDockWidgetArea, PermissionTable);
    PermissionTable->hide();
    connect(PermissionTable, &QDockWidget::visibilityChanged, actPermissionTable, &QAction::setChecked);
    connect(PermissionTable, &TPermissionTable::Reported, this, [this](const QString &text) {
        StatusBar->showMessage(text);
    });

    Comparison = new TComparePane(*TreeList, this);
    Comparison->setFont(EditorFont());
    addDockWidget(Qt::BottomDockWidgetArea, Comparison);
    Comparison->hide();
    connect(UndoStack, &QUndoStack::indexChanged, Comparison, &TComparePane::MarkOutdated);
}

void TfrmMain::ExecuteUsers()
{
    ShowUsers(this);
}

void TfrmMain::ExecutePermissionTable()
{
    PermissionTable->setVisible(!PermissionTable->isVisible());
    if (PermissionTable->isVisible())
        PermissionTable->raise();
}

void TfrmMain::ExecuteCompare()
{
    // Most often the document is compared with the file it was opened from.
    const TFileDialogStart start(CurrentFile);
    const QString fileName = Prompter().OpenFileName(kMenuFileFilter, kMenuFileSuffix);
    if (!fileName.isEmpty())
        CompareWithFile(fileName);
}

bool TfrmMain::CompareWithFile(const QString &FileName)
{
    TMenuCollection older;
    try {
        // Told apart by their content, as a merge tells them.
        const bool compressed = QFileInfo::exists(FileName) && MenuFileForm(FileName) == TMenuFileForm::Compressed;
        older.SetSaveMode(compressed ? smBinary : smText);
        if (!older.LoadFromFile(FileName)) {
            Prompter().ShowError(aboutFile(FileName, TVrelMenuManager::kNoMenuFile));
            return false;
        }
        Comparison->Compare(older, FileName);
    } catch (const EVrelError &e) {
        Prompter().ShowError(aboutFile(FileName, e.Message()));
        return false;
    }
    Comparison->show();
    Comparison->raise();
    return true;
}
