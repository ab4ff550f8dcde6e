// The editor's main window: the menu definition as a tree, with the toolbar,
// main menu, tree pop-up menu and status bar that share one list of actions,
// and the document (new, open, save, save as, merge, close, exit).
#pragma once

#include "EntryTree.h"

#include <QList>
#include <QMainWindow>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class QUndoStack;
class TProblemList;
class TMenuCollection;
class TMenuCollectionItem;
class TPreviewPane;
class TPermissionTable;
class TComparePane;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The document.
    QString CurrentFile;       // the file Save writes; empty while the document has none
    bool DataChanged = false;  // unsaved changes
    qint32 FindMethod = 0;     // the last search
    QString FindName;

    // Document handlers.
    void DoNewFile();
    void DoOpen();
    void DoCloseFile();
    // True when the document was written (Save As asks for a name first when
    // the document has none); false when cancelled or failed, the failure
    // having been shown.
    bool DoSave();
    bool DoSaveAs();
    void DoExitApp();
    void ExecuteMerge();
    // Shows the long part of a hint ("short|long") in the status bar.
    void ApplicationEvents1Hint(const QString &hint);

    // Opens a menu file as the document; false, with the reason shown and the
    // open document kept, when it does not exist or cannot be read whole.
    bool OpenMenuFile(const QString &FileName);
    // Adds the entries of another menu file (plain or compressed) to the tree.
    void MergeMenuFile(const QString &FileName);
    // Appends a copy of the node's entry to `collection`, with its number of
    // children and the caption of its top-level ancestor.
    static void AddNodeEntry(TMenuCollection &collection, QTreeWidgetItem *node, const QString &top);
    // Writes the document in the plain form: for every node in pre-order the
    // copy AddNodeEntry makes. The document's name and state are left alone.
    // A failure raises "Cannot create file "%s". %s" and leaves an existing
    // file as it was.
    void WriteDocument(const QString &FileName) const;

    // When DataChanged is set, asks whether to save first: true to go on
    // (saved, or not wanted), false to stay.
    bool CheckSaveChanges();

    // Tree commands.
    void DoAdd();
    void DoAddChild();
    void DoAddSeperate();
    void DoCopy();
    void DoDelete();
    void DoEdit();
    void ExecuteMoveUp();
    void ExecuteMoveDown();
    void ExpandExecute();
    void ExecuteCollapse();
    void ExecuteFind();
    // Goes on with the last search; before any search it asks for the text.
    void FindNext();
    void ExecutePreview();
    // Shows or hides the preview pane (the menu as a user level sees it).
    void ExecuteGroupView();
    void AboutExecute();
    void tbCalcClick();
    void mnuGroupClick();
    void mnuOptionClick();
    // Gives every descendant of the node the permission mask.
    void SetChildPermission(QTreeWidgetItem *node, qint32 mask);
    // The number in TreeImages of the node's picture, which the tree asks for
    // as it draws the node: 3 without children, 2 expanded, 1 collapsed.
    int TreeListGetImageIndex(const QTreeWidgetItem *node) const;
    // Makes the node the current and selected node.
    void FocusNode(QTreeWidgetItem *node);
    // Drag and drop inside the tree: anything dragged over it is accepted; a
    // drop at (X, Y) of the tree's client area moves the selected node with
    // its subtree before the node on that row (X within the indent) or makes
    // it that node's last child.
    bool TreeListDragOver();
    void TreeListDragDrop(int X, int Y);

    // Every change of the document is a step here; DataChanged follows its
    // clean state (the state last saved or opened).
    QUndoStack *UndoStack = nullptr;
    QAction *actUndo = nullptr, *actRedo = nullptr;

    // The property dialog as the Edit command runs it; tests put in a version
    // that fills and confirms the real dialog without showing it.
    std::function<bool(TMenuCollectionItem &item, bool &cascade)> EditMenuItem;
    // The search dialog as Find runs it (ShowSearch); tests put in their own.
    std::function<bool(qint32 &method, QString &name)> SearchMenu;
    // The level calculator as tbCalc runs it (ShowLevel): a mask, or -1.
    std::function<int()> LevelCalculator;

    // Actions, in the order of the action list.
    QAction *actNew, *actOpen, *actClose, *acAppend, *actSave, *actSaveAs, *actExitApp, *actDelete,
        *actAbout, *actAdd, *actAddChild, *AcInsertSeperate, *actEdit, *actPreView, *actExpand, *acCollapse,
        *actFind, *actMoveUp, *actMoveDown, *acFindNext, *acCopy, *actCheck, *actGroupView;
    QList<QAction *> ActionList;

    QList<QIcon> ImageList1;   // 11 pictures of 16 × 16
    QList<QIcon> TreeImages;   // 4 pictures of 18 × 18
    QList<QIcon> StateImages;  // 2 pictures of 18 × 18

    QToolBar *ToolBar1 = nullptr;
    QLineEdit *Level = nullptr;
    QToolButton *tbCalc = nullptr;
    TEntryTree *TreeList = nullptr;
    QStatusBar *StatusBar = nullptr;
    QMenu *TreePopup = nullptr;
    QToolBar *ToolBar2 = nullptr;   // the Level field and its calculator
    QMenu *mnuRecent = nullptr;     // the files opened last

    // Problem list (검사): runs the checks on the document and lists what
    // they find; F7.
    void ExecuteCheck();
    TProblemList *Problems = nullptr;
    // The menu as a chosen user level sees it, beside the tree (actGroupView).
    TPreviewPane *Preview = nullptr;

    // Review of permissions and versions. The permission table (보기 →
    // 권한표) shows and changes every entry's user groups; the comparison
    // (파일 → 비교) lists what changed between a menu file and the document.
    void ExecutePermissionTable();
    void ExecuteCompare();
    // Compares the document with the menu file (plain or compressed) and
    // shows the differences; false, with the reason shown, when the file
    // cannot be read.
    bool CompareWithFile(const QString &FileName);
    TPermissionTable *PermissionTable = nullptr;
    TComparePane *Comparison = nullptr;
    QAction *actPermissionTable = nullptr, *actCompare = nullptr;

    // The 사용자 dialog (편집 → 사용자): the users of a user directory and their groups.
    void ExecuteUsers();
    QAction *actUsers = nullptr;

    // The window's size, position and panes as the user left them, kept in
    // a section of their own in the settings file. Restore before showing;
    // without a saved layout (the first start) the window keeps its default.
    // A position on a screen that is no longer there goes to the window's
    // screen, the size kept as far as that screen allows.
    void RestoreLayout();
    // Writes the layout; the window saves it when it closes. A settings file
    // that cannot be written loses the layout only.
    void SaveLayout() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createUndo();
    void createToolBar();
    void createMenus();
    void createTree();
    void createProblemList();
    // "Brenvik 1.12", with " - " and the file's name when the document has a
    // file, and " *" while it has unsaved changes.
    void updateTitle();
    // Puts a file opened or saved under a new name first in the recent files.
    void rememberFile(const QString &fileName);
    void updateRecentMenu();
    void createPreview();
    void createReviewPanes();
    // Panes below the tree share one place as tabs, and the pane beside it
    // reaches down to the status bar: opening every pane needs no more
    // height than the tallest of them.
    void arrangePanes();
    // The first time a pane below the tree is shown, it gets the height of
    // several rows of its list (as far as the window allows).
    void giveRoom(QDockWidget *pane);
    // Moves and shrinks the window back inside its screen's available area
    // when showing a pane has grown it past it.
    void keepOnScreen();
    QList<QDockWidget *> FRoomGiven;
    // Runs a command; an error that ends it is shown in the standard error box.
    void run(const std::function<void()> &command);
    // Empties the document: tree, entries, file name and changed flag.
    void closeDocument();
    // Opens or closes every node of the tree; closing
    // moves the selection to the top-level node that holds it.
    void setAllExpanded(bool expanded);
    // Adds an entry (filled by `fill`, then given the parent's menu group and
    // mask) as the last child of `parent`, shown open, and selects it as a step.
    void addChildEntry(QTreeWidgetItem *parent, const std::function<void(TMenuCollectionItem &)> &fill = {});
    // Gives a node just added its picture, selects it and records it as a step.
    void showAdded(QTreeWidgetItem *node, QTreeWidgetItem *selectedBefore);
    // Records a node just added (with the entry it refers to) as a step.
    void recordAdded(QTreeWidgetItem *node, QTreeWidgetItem *selectedBefore);
    // Whether any entry of the document matches the search. Every node's
    // entry is one of the manager's Items, which lie in one list and are read
    // far faster than a walk over the nodes: a search with nothing to find
    // ends without the walk.
    bool anyEntryMatches() const;
    // Looks for the next entry matching the last search, starting at `from`
    // (null: nothing to search) and walking to the end of the tree; shows
    // the match as the selected top row. False when none matches.
    bool findFrom(QTreeWidgetItem *from);
};
