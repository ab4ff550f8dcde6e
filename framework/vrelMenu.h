// The menu runtime: the process-wide menu manager, which loads a definition
// (vrelMenuDefinition.h) and builds main menus and trees from it, with the
// menu items and tree nodes it builds.
#pragma once

#include "vrelGlobal.h"
#include "vrelMenuDefinition.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QTreeWidgetItem>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class TVrelForm;
class TVrelMenuManager;
class QMenu;
class QMenuBar;
class QTreeWidget;

// The manager's click handlers a built item can be bound to.
enum class TClickHandler { None, MenuClick, WindowClick };

// A main-menu item built for a menu entry. Besides what every menu item has
// (caption, check, shortcut, ...) it carries the entry's Command, whether the
// user's level grants it (Executable, for the application) and its position
// in Items (MenuIndex; -1 makes MenuClick find the entry by Command), and the
// item settings a QAction has no place for: GroupIndex with RadioItem (radio
// items of one GroupIndex in one parent menu exclude each other) and ImageIndex.
class VREL_EXPORT TMenuItemAccess : public QAction {
    Q_OBJECT
public:
    explicit TMenuItemAccess(QObject *AOwner) : QAction(AOwner) {}

    const QString &Command() const { return FCommand; }
    void SetCommand(const QString &v) { FCommand = v; }
    bool Executable() const { return FExecutable; }
    void SetExecutable(bool v) { FExecutable = v; }
    int MenuIndex() const { return FMenuIndex; }
    void SetMenuIndex(int v) { FMenuIndex = v; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int v) { FGroupIndex = v; }
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool v) { FRadioItem = v; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v) { FImageIndex = v; }
    // The handler SetupMenuItem bound the item to.
    TClickHandler ClickHandler() const { return FClickHandler; }

private:
    friend class TVrelMenuManager;
    TClickHandler FClickHandler = TClickHandler::None;
    QString FCommand;
    bool FExecutable = false;
    int FMenuIndex = 0;
    int FGroupIndex = 0;
    bool FRadioItem = false;
    int FImageIndex = -1;
};

// Which of the manager's click handlers a built item runs.
VREL_EXPORT TClickHandler ClickHandlerOf(const QAction *AItem);
// A built item's Tag: the entry's position for a command item, the window
// command's number (0 to 3) for a window item. It is kept in QAction::data().
VREL_EXPORT int MenuItemTag(const QAction *AItem);
// A tree node made for a menu entry, which it refers to (not owned) from a
// field of its own: a walk over many nodes reaches their entries without
// going through each node's data. BuildMenus makes such nodes.
class VREL_EXPORT TMenuTreeNode : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    explicit TMenuTreeNode(TMenuCollectionItem *AEntry = nullptr) : QTreeWidgetItem(kType), FEntry(AEntry) {}
    // Appended to the top level of AView, or to AParent's children.
    TMenuTreeNode(QTreeWidget *AView, TMenuCollectionItem *AEntry) : QTreeWidgetItem(AView, kType), FEntry(AEntry) {}
    TMenuTreeNode(QTreeWidgetItem *AParent, TMenuCollectionItem *AEntry)
        : QTreeWidgetItem(AParent, kType), FEntry(AEntry)
    {
    }

    TMenuCollectionItem *Entry() const { return FEntry; }
    void SetEntry(TMenuCollectionItem *v) { FEntry = v; }

private:
    TMenuCollectionItem *FEntry;
};

// The entry a tree node refers to (not owned), or null (also for no node):
// a TMenuTreeNode's own, or the one SetNodeEntry put into another node's data.
VREL_EXPORT TMenuCollectionItem *NodeEntry(const QTreeWidgetItem *ANode);
VREL_EXPORT void SetNodeEntry(QTreeWidgetItem *ANode, TMenuCollectionItem *AEntry);

// Frees every node of `ATreeView`, as its clear() does, but without recursion:
// a node frees its children inside its own destructor, which overflows the
// stack for a definition nested some hundred thousand levels deep. Call it
// also before a view with such a tree is destroyed.
VREL_EXPORT void ClearTreeNodes(QTreeWidget &ATreeView);
// Frees a node that is in no view, with all its descendants, without
// recursion: what `delete ANode` does. Null is passed over.
VREL_EXPORT void FreeTreeNode(QTreeWidgetItem *ANode);

enum TBuildMode : quint8 { bmAppend, bmInsert };

// An item of a menu bar as BuildMenus(QMenuBar *) makes it, told by
// ListBuiltMenu without making it.
struct TBuiltMenuItem {
    // The entry OnBuildItem reports for the item (its index in Items); -1 for
    // the window commands and the two plain items of a msWindowsItem entry.
    qsizetype Entry = -1;
    // The item whose submenu holds this one (its index in the list); -1 for
    // an item of the bar itself.
    qsizetype Parent = -1;
    QString Text;          // as QAction::text()
    QKeySequence ShortCut; // registered when the build ends
    bool Separator = false;
    bool Visible = true;
    bool Enabled = true; // as QAction::isEnabled(): false for an item not shown
    bool Checked = false;
};

// Raised when a built menu item is clicked: the item, the entry behind it and
// the item's check state after the click. What the handler puts into ADone
// has no effect.
using TMenuSelectEvent =
    std::function<void(QObject *Sender, TMenuCollectionItem *AItem, bool AChecked, bool &ADone)>;
using TFormEvent = std::function<void(QObject *Sender, TVrelForm *AForm)>;
using TNotifyEvent = std::function<void(QObject *Sender)>;

// The keeper of the menu definition at run time: loads a menu file into the
// definition it is (entries and lookup tables), tests permission masks
// against the current user's level, builds menus and trees from the
// definition and hands menu clicks to the application.
class VREL_EXPORT TVrelMenuManager : public QObject, public TMenuDefinition {
    Q_OBJECT
public:
    // The text shown (and kept as LastError) when the menu file does not exist.
    static const QString kNoMenuFile;

    explicit TVrelMenuManager(QObject *AOwner = nullptr);
    ~TVrelMenuManager() override;

    // Kept for the application; becomes null when that object is destroyed.
    QObject *ActionList() const { return FActionList; }
    void SetActionList(QObject *v) { FActionList = v; }
    TBuildMode BuildMode() const { return FBuildMode; }
    void SetBuildMode(TBuildMode v) { FBuildMode = v; }
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int v) { FButtonHeight = v; }
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int v) { FButtonWidth = v; }
    // Kept for the application: LoadFromFile reads the plain form either way,
    // as the collection reader's archive flag has no effect.
    bool Compress() const { return FCompress; }
    void SetCompress(bool v) { FCompress = v; }
    const QString &FileName() const { return FFileName; }
    // Unless Value equals FileName: Path becomes Value's directory part (with
    // its final "/", empty when it has none), FileName its name part, and the
    // file is loaded. Returns what LoadFromFile returned (true when nothing
    // was to be done).
    bool SetFileName(const QString &Value);
    quint16 Level() const { return FLevel; }
    void SetLevel(quint16 v) { FLevel = v; }
    const QString &Path() const { return FPath; }
    // Path becomes Value with the directory separator "/" appended when it
    // does not already end in one. Nothing is loaded.
    void SetPath(const QString &Value);
    int Position() const { return FPosition; }
    void SetPosition(int v) { FPosition = v; }
    const QString &WindowCascade() const { return FWindowCascade; }
    void SetWindowCascade(const QString &v) { FWindowCascade = v; }
    const QString &WindowCloseAll() const { return FWindowCloseAll; }
    void SetWindowCloseAll(const QString &v) { FWindowCloseAll = v; }
    const QString &WindowTileHorz() const { return FWindowTileHorz; }
    void SetWindowTileHorz(const QString &v) { FWindowTileHorz = v; }
    const QString &WindowTileVert() const { return FWindowTileVert; }
    void SetWindowTileVert(const QString &v) { FWindowTileVert = v; }

    // Declared for the application; the manager raises neither.
    TFormEvent OnCloseForm;
    TFormEvent OnOpenForm;
    // Raised when a built command item is clicked.
    TMenuSelectEvent OnCommand;
    // Raised after a menu file was read without error, with the manager as Sender.
    TNotifyEvent OnLoad;
    // Raised by BuildMenus(QMenuBar *) for every item it builds for an entry
    // (top-level, submenu, separator and command items), once the item is
    // set up and in its menu: what shows the built menu learns which entry
    // each item stands for.
    std::function<void(QAction *AMenuItem, TMenuCollectionItem *AItem)> OnBuildItem;

    // The main window whose child windows the window menu lists; its central
    // widget is the QMdiArea that holds them.
    QMainWindow *Form() const { return FForm; }
    void SetForm(QMainWindow *v) { FForm = v; }
    bool HideMode() const { return FHide; }
    void SetHideMode(bool v) { FHide = v; }
    bool Short() const { return FShort; }
    void SetShort(bool v) { FShort = v; }

    // Why the last LoadFromFile failed; empty after one that succeeded.
    const QString &LastError() const { return FLastError; }

    // Makes the entries already read from the menu file AFileName the
    // definition, as LoadFromFile would after reading that file: Path and
    // FileName become AFileName's parts (as SetFileName sets them), Take
    // moves the entries in, LastError is emptied and OnLoad is raised.
    void TakeLoaded(const QString &AFileName, TMenuCollection &ARead);
    // Reads Path + FileName as a plain menu file. A missing file shows
    // "메뉴 파일이 없습니다" and keeps the definition. Otherwise the definition
    // is emptied and the file read (Load); an error leaves it empty and
    // raises no OnLoad. False when the file was missing or could not be read
    // whole; LastError then says why.
    bool LoadFromFile();
    // Whether Level grants APermission; a permission outside 0..65535 raises
    // a range error.
    bool CheckLevel(int APermission) const;
    // Sets or clears bit ALevel (0..15) of Level; other values are ignored.
    void SetLevel(int ALevel, bool AValue);

    // Adds one item per top-level entry that the level lets through (or all
    // of them, disabled, when HideMode is off) with its submenu tree; items
    // already in the menu stay. The menu owns what is built. A Count that asks
    // past the end of Items, or a Permission or GroupIndex out of range, ends
    // the build with its error and keeps what was built; so does bmInsert with
    // a Position that is not an index of the menu bar ("List index out of
    // bounds (%d)"). Nothing happens for a null menu.
    void BuildMenus(QMenuBar *AMenu);
    // The items BuildMenus(QMenuBar *) builds into an empty menu bar with the
    // present settings, in the order it builds them (an item before the
    // items of its submenu, the items of a submenu in their order), without
    // making a widget or raising OnBuildItem. The same error ends the listing
    // at the same entry; AItems then holds the items built before it. AItems
    // is emptied first.
    void ListBuiltMenu(std::vector<TBuiltMenuItem> &AItems);
    // Replaces the nodes of the tree with one node per entry (AAddSeperate
    // true) or per entry whose Search flag is set, below such ancestors only.
    // Each node's data is its entry (NodeEntry). A Count past the end keeps
    // the nodes built so far and raises "List index out of bounds (%d)".
    void BuildMenus(QTreeWidget *ATreeView, bool AAddSeperate);
    // Fills a command item from its entry and binds it to MenuClick.
    void SetupMenuItem(TMenuCollectionItem &AItem, TMenuItemAccess &AMenuItem);
    // Appends the window commands (cascade, two tilings, close all, with two
    // separators) to AParent's submenu, owned like AParent by AMenu; the open child windows of Form are
    // listed below them each time the submenu opens. Without a Form the
    // commands are built and no list is shown.
    void BuildWindowMenu(QMenuBar *AMenu, QAction *AParent);

    // Click handler of command items (Sender a TMenuItemAccess, else an
    // invalid-cast error): finds the entry, applies radio and toggle checks
    // and raises OnCommand.
    virtual void MenuClick(QObject *Sender);
    // The same as MenuClick; the builder binds nothing to it.
    virtual void CommandExecute(QObject *Sender);
    // Click handler of the window commands (Sender a QAction, else an
    // invalid-cast error), chosen by the item's Tag: 0 cascade (every title
    // bar shows, the active window on top), 1 horizontal tiling (windows one
    // above another, each as wide as the area), 2 vertical tiling (side by
    // side), 3 close all.
    virtual void WindowClick(QObject *Sender);

    // Told when a screen becomes a child window and when it is destroyed. The
    // child windows are listed from the MDI area itself, so nothing is kept.
    void AddChild(const QString &ACaption, TVrelForm *AForm);
    void RemoveChild(TVrelForm *AForm);

    // Following the menu file (off at start). While on, a change of Path +
    // FileName on disk (written in place, or replaced by a rename as the
    // editor saves) is read again about 300 ms after the last change:
    // ReloadFromFile. The file and its folder are watched, so that a file
    // replaced or made again is followed on.
    void SetFollowFile(bool AFollow);
    bool FollowFile() const;
    // Reads Path + FileName into a new definition and takes it only when it
    // was read whole: a file that is missing, compressed, damaged or cut
    // short (no closing tag) keeps the definition as it is, raises
    // MenuFileRefused with the reason and shows it in the status bar of Form.
    // A file with the bytes last taken is not read again. Taken: OnLoad and
    // MenuFileReloaded are raised, and when nothing is connected to that
    // signal the menu bar of Form is built anew. True when a new definition
    // was taken.
    bool ReloadFromFile();

signals:
    // The definition was replaced by a new version of the menu file; menus
    // built from the old one are to be built again.
    void MenuFileReloaded();
    // A changed menu file could not be taken; the definition stays.
    void MenuFileRefused(const QString &AReason);

private:
    class TMenuBarBuilder;

    // Path and FileName from a file name: its directory part (with its final
    // "/", empty when it has none) and its name part.
    void setFileParts(const QString &AFileName);
    // SetupMenuItem without the shortcut: hands back the one the item is to
    // get, for the caller to register.
    QKeySequence setupItem(TMenuCollectionItem &AItem, TMenuItemAccess &AMenuItem);
    // A click on a built item: the handler runs, and an error it raises goes
    // to the error box instead of the event loop.
    void commandTriggered(TMenuItemAccess &item);
    void windowTriggered(QAction &item);

    QPointer<QObject> FActionList;
    TBuildMode FBuildMode = bmAppend;
    int FButtonHeight = 32;
    int FButtonWidth = 32;
    bool FCompress = false;
    QString FFileName;
    QPointer<QMainWindow> FForm;
    bool FHide = false;
    quint16 FLevel = 65535;
    QString FPath;
    int FPosition = -1;
    bool FShort = false;
    QString FWindowCascade;
    QString FWindowCloseAll;
    QString FWindowTileHorz;
    QString FWindowTileVert;
    QString FLastError;
};

// The process-wide menu manager, made and freed by the framework's start-up
// and shut-down (vrelFramework.h); null outside them.
extern VREL_EXPORT TVrelMenuManager *MenuManager;
