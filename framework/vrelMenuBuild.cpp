// Menu bars and tree views built from the menu definition, and the handling
// of clicks on what was built (unit vrelMenu).
#include "vrelMenu.h"

#include "vrelForm.h"
#include "vrelPrompt.h"
#include "vrelShortCut.h"
#include "vrelVisibility.h"

#include <QActionGroup>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

namespace {
// Plain items carry their handler (WindowClick for the window commands) as a
// property; command items keep it in a field of their own.
const char kClickHandlerProperty[] = "vrelClickHandler";
const QString kWindowListName = QStringLiteral("vrelWindowList");

// A caption of "-" shows as a separator line.
void setCaption(QAction &item, const QString &caption)
{
    item.setText(caption);
    item.setSeparator(caption == u"-");
}

// A check mark needs a checkable item; an item is made checkable when it is
// first checked.
void setItemChecked(QAction &item, bool checked)
{
    if (checked && !item.isCheckable())
        item.setCheckable(true);
    item.setChecked(checked);
}

// Most entries have no hot key; setting the empty one on an item without a
// shortcut would still go through the toolkit's shortcut registration.
void setShortCut(QAction &item, const QKeySequence &shortCut)
{
    if (shortCut != item.shortcut())
        item.setShortcut(shortCut);
}

// Takes the shortcuts of one build's items back, last registered first, when
// the menu bar goes. The toolkit keeps every registered shortcut in one list
// sorted by key and searches that list from its end for the shortcut to
// remove. The bar deletes its items in the order they were made, which is not
// key order, so each deleted item would search a good part of the list and
// exit would cost the square of the number of shortcuts. Made before the
// build's first item, this object is deleted before them; it takes each
// shortcut back from the end of the list, where it is found at once, and
// leaves the items (which the bar deletes cheaply in order) without one.
class TShortCutTearDown : public QObject {
public:
    explicit TShortCutTearDown(QMenuBar &bar) : QObject(&bar) {}
    ~TShortCutTearDown() override
    {
        for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
            if (QAction *item = it->data())
                item->setShortcut(QKeySequence());
    }
    void Add(QAction &item) { FItems.emplace_back(&item); }

private:
    std::vector<QPointer<QAction>> FItems;
};

// The shortcuts of one build, registered together when it ends. The toolkit
// keeps all registered shortcuts in one list sorted by key and inserts each
// in its place, moving the entries after it: registered as the items come,
// in no order, that costs the square of their number; registered in key
// order, each goes in after the one before.
class TShortCutBatch {
public:
    explicit TShortCutBatch(QMenuBar &bar) : FTearDown(new TShortCutTearDown(bar)) {}

    // `item` is new and has no shortcut yet.
    void Add(QAction &item, QKeySequence shortCut)
    {
        if (!shortCut.isEmpty())
            FPending.push_back({&item, std::move(shortCut)});
    }

    // Registers the shortcuts; returns one line for each shortcut that two
    // or more usable items got (the toolkit then runs none of them).
    QStringList Register()
    {
        std::stable_sort(FPending.begin(), FPending.end(),
                         [](const Pending &a, const Pending &b) { return a.ShortCut < b.ShortCut; });
        QStringList clashes;
        for (size_t i = 0; i < FPending.size();) {
            size_t end = i;
            QStringList items;
            for (; end < FPending.size() && FPending[end].ShortCut == FPending[i].ShortCut; ++end) {
                const Pending &p = FPending[end];
                p.Item->setShortcut(p.ShortCut);
                FTearDown->Add(*p.Item);
                if (p.Item->isEnabled() && p.Item->isVisible())
                    items.append(p.Item->text());
            }
            if (items.size() > 1)
                clashes.append(QStringLiteral("단축키 %1이(가) 여러 항목에 있어 어느 것도 실행되지 않습니다: %2")
                                   .arg(FPending[i].ShortCut.toString(QKeySequence::NativeText), items.join(u", ")));
            i = end;
        }
        FPending.clear();
        return clashes;
    }

private:
    struct Pending {
        QAction *Item;
        QKeySequence ShortCut;
    };
    std::vector<Pending> FPending;
    TShortCutTearDown *FTearDown;
};

QMdiArea *mdiAreaOf(QMainWindow *form)
{
    return form ? qobject_cast<QMdiArea *>(form->centralWidget()) : nullptr;
}

// The submenu that holds an item's children, made when its first child comes.
// Like the items, it belongs to the menu bar the build started from.
QMenu *submenuOf(QAction &parent, QMenuBar *owner)
{
    if (QMenu *menu = parent.menu())
        return menu;
    auto *menu = new QMenu(owner);
    menu->setTitle(parent.text());
    parent.setMenu(menu);
    return menu;
}

QList<QMdiSubWindow *> arrangedWindows(QMdiArea &area)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area.subWindowList())
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    return windows;
}

// Lays the shown child windows out along `direction`, sharing the area:
// Qt::Horizontal side by side, Qt::Vertical one above another.
void tile(QMdiArea &area, Qt::Orientation direction)
{
    const QList<QMdiSubWindow *> windows = arrangedWindows(area);
    const QRect r = area.viewport()->rect();
    const qsizetype n = windows.size();
    for (qsizetype i = 0; i < n; ++i) {
        QMdiSubWindow *w = windows[i];
        w->showNormal();
        if (direction == Qt::Horizontal) {
            const int width = int(r.width() / n);
            const int x = int(i * width);
            w->setGeometry(x, 0, i == n - 1 ? r.width() - x : width, r.height());
        } else {
            const int height = int(r.height() / n);
            const int y = int(i * height);
            w->setGeometry(0, y, r.width(), i == n - 1 ? r.height() - y : height);
        }
    }
}

// Lays the shown child windows out from the top left corner, each one a
// title bar lower and further right than the one before, the active window
// last and on top, so that every window's title bar shows. A window keeps
// its size unless it would reach past the area.
void cascade(QMdiArea &area)
{
    QList<QMdiSubWindow *> windows = arrangedWindows(area);
    QMdiSubWindow *active = area.activeSubWindow();
    if (windows.removeOne(active))
        windows.append(active);
    const QRect r = area.viewport()->rect();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *w = windows[i];
        w->showNormal();
        const int step = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w)
                         + 2 * w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, w);
        const QPoint at(int(i) * step, int(i) * step);
        w->setGeometry(QRect(at, QSize(qMax(w->minimumWidth(), qMin(w->width(), r.width() - at.x())),
                                       qMax(w->minimumHeight(), qMin(w->height(), r.height() - at.y())))));
        w->raise();
    }
    if (active)
        area.setActiveSubWindow(active);
}

// The open child windows of a main window, listed at the end of a window
// submenu each time it opens; choosing one activates it.
class TWindowList : public QObject {
public:
    TWindowList(QMenu &menu, QMainWindow *form) : QObject(&menu), FMenu(menu), FForm(form)
    {
        setObjectName(kWindowListName);
        connect(&menu, &QMenu::aboutToShow, this, &TWindowList::refresh);
    }

private:
    void refresh()
    {
        for (const QPointer<QAction> &entry : FEntries)
            delete entry.data();
        FEntries.clear();
        QMdiArea *area = mdiAreaOf(FForm);
        if (!area)
            return;
        const QList<QMdiSubWindow *> windows = area->subWindowList();
        for (QMdiSubWindow *w : windows)
            add(w->windowTitle(), w == area->activeSubWindow(), [area, window = QPointer<QMdiSubWindow>(w)] {
                if (window)
                    area->setActiveSubWindow(window);
            });
        // Then the screens shown as windows of their own, in the order they opened.
        for (TVrelForm *form : TVrelForm::Forms())
            if (form->isWindow() && form->isVisible())
                add(form->windowTitle(), form->isActiveWindow(), [window = QPointer<TVrelForm>(form)] {
                    if (window) {
                        window->raise();
                        window->activateWindow();
                    }
                });
    }

    template <class Activate>
    void add(const QString &title, bool current, Activate activate)
    {
        const qsizetype i = FEntries.size();
        const QString prefix = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QString();
        auto *entry = new QAction(prefix + title, &FMenu);
        entry->setCheckable(true);
        entry->setChecked(current);
        connect(entry, &QAction::triggered, this, activate);
        FMenu.addAction(entry);
        FEntries.append(entry);
    }

    QMenu &FMenu;
    QPointer<QMainWindow> FForm;
    QList<QPointer<QAction>> FEntries;
};

} // namespace

namespace {

// A GroupIndex outside 0..255 stops the building at its command item.
void checkGroupIndex(const TMenuCollectionItem &entry)
{
    if (entry.GroupIndex() < 0 || entry.GroupIndex() > 255)
        throw ERangeError();
}

// Separator lines of the submenus one build makes from "-" entries in hide
// mode, where left-out entries would leave them stranded: a line
// is not shown at the start of its menu, right after another shown line, or
// at its end (counting only the items that are shown), so that a menu whose
// entries the level leaves out or hides neither starts nor ends with a line
// nor shows two in a row. Lines between shown items stay. The items of all
// menus are told in the order they are placed; each menu keeps only its own
// state, so one pass over the build does it.
template <class Menu, class Item>
class TSeparatorTidy {
public:
    // `on`: lines are tidied (hide mode); else every line stays as it is.
    TSeparatorTidy(bool on, std::function<void(Item)> hide) : FOn(on), FHide(std::move(hide)) {}

    // An item placed last in `menu`: a line made from an entry, or any other
    // item, shown or not.
    void Placed(const Menu &menu, const Item &item, bool line, bool shown)
    {
        if (!FOn || !shown)
            return;
        TState &state = FMenus[menu];
        if (!line) {
            state.AnyShown = true;
            state.Pending.reset();
        } else if (!state.AnyShown || state.Pending) {
            FHide(item);
        } else {
            state.Pending = item;
        }
    }

    // The build is over: a line with no shown item after it goes too.
    void Finish()
    {
        for (const TState &state : std::as_const(FMenus))
            if (state.Pending)
                FHide(*state.Pending);
        FMenus.clear();
    }

private:
    struct TState {
        bool AnyShown = false;
        std::optional<Item> Pending; // the last shown line, with nothing shown after it yet
    };
    const bool FOn;
    std::function<void(Item)> FHide;
    QHash<Menu, TState> FMenus;
};

// The order and the kind of the items one build makes, whatever it makes
// them into: walks the definition from the first entry, decides for each
// entry by MenuItemState whether an item is built (else its whole subtree
// is passed over) and of what kind, and hands it to `Sink`, which makes the
// item below its parent's handle:
//   Top(entry, state) -> Handle           an item of the bar
//   Separator(parent, entry)              a "-" line in a submenu
//   Submenu(parent, entry) -> Handle      an item that opens a submenu
//   WindowCommands(parent)                the window commands (msWindows)
//   WindowItems(parent)                   two plain items (msWindowsItem)
//   Command(parent, entry, state)         a command item
// An error (a Permission or GroupIndex out of range, a Count past the end of
// the list) ends the walk; what the sink made before it stays.
template <class Sink>
class TMenuBuildWalk {
public:
    using Handle = typename Sink::Handle;

    TMenuBuildWalk(const TMenuCollection &items, quint16 level, bool hide, Sink &sink)
        : FItems(items), FLevel(level), FHide(hide), FSink(sink)
    {
    }

    void Run()
    {
        while (FCursor < FItems.Count()) {
            TMenuCollectionItem &e = entryAt(FCursor);
            const TMenuItemState state = MenuItemState(e, true, FLevel, FHide);
            if (!state.Built) {
                skipSubtree();
                continue;
            }
            addChildren(FSink.Top(e, state), e.Count());
        }
    }

private:
    TMenuCollectionItem &entryAt(qsizetype index) const { return *FItems.Items(index); }

    // Moves the cursor past the entry at the cursor and all its descendants.
    void skipSubtree()
    {
        qint64 pending = std::max(entryAt(FCursor).Count(), 0);
        ++FCursor;
        while (pending > 0) {
            pending += std::max(entryAt(FCursor).Count(), 0) - 1;
            ++FCursor;
        }
    }

    // The children of `top` (whose entry is at the cursor and has `count`
    // children) and their descendants, level by level without recursion.
    void addChildren(Handle top, qint32 count)
    {
        struct Open {
            Handle Parent;
            qint64 Remaining;
        };
        std::vector<Open> open{{top, count}};
        ++FCursor;
        while (!open.empty()) {
            if (open.back().Remaining <= 0) {
                open.pop_back();
                continue;
            }
            --open.back().Remaining;
            const Handle parent = open.back().Parent;
            TMenuCollectionItem &e = entryAt(FCursor);
            const TMenuItemState state = MenuItemState(e, false, FLevel, FHide);
            if (!state.Built) {
                skipSubtree();
                continue;
            }
            if (e.Caption() == u"-") {
                // A separator's own Count is not looked at.
                FSink.Separator(parent, e);
            } else if (e.Count() != 0) {
                open.push_back({FSink.Submenu(parent, e), e.Count()});
            } else if (e.MenuStyle() == msWindows) {
                FSink.WindowCommands(parent);
            } else if (e.MenuStyle() == msWindowsItem) {
                FSink.WindowItems(parent);
            } else {
                FSink.Command(parent, e, state);
            }
            ++FCursor;
        }
    }

    const TMenuCollection &FItems;
    const quint16 FLevel;
    const bool FHide;
    Sink &FSink;
    qsizetype FCursor = 0;
};

} // namespace

// One build of a menu bar: the manager's settings as they were at the call,
// the radio groups made and the shortcuts still to register; the walk over
// Items makes its items through the handlers below.
class TVrelMenuManager::TMenuBarBuilder {
public:
    using Handle = QAction *;

    TMenuBarBuilder(TVrelMenuManager &manager, QMenuBar &bar)
        : FManager(manager), FBar(bar), FHide(manager.HideMode()), FShort(manager.Short()),
          FMode(manager.BuildMode()), FInsertAt(manager.Position()), FShortCuts(bar)
    {
    }

    void Run()
    {
        // Also when the build ends early: the items built so far stay.
        const auto registerShortCuts = qScopeGuard([this] {
            FLines.Finish();
            const QStringList clashes = FShortCuts.Register();
            if (!clashes.isEmpty() && FManager.FForm && FBar.window() == FManager.FForm)
                FManager.FForm->statusBar()->showMessage(clashes.join(QStringLiteral(" / ")));
        });
        TMenuBuildWalk<TMenuBarBuilder>(FManager.Items(), FManager.Level(), FHide, *this).Run();
    }

    QAction *Top(TMenuCollectionItem &e, const TMenuItemState &state)
    {
        std::unique_ptr<TMenuItemAccess> top(new TMenuItemAccess(&FBar));
        QKeySequence shortCut;
        if (e.Count() == 0) {
            shortCut = FManager.setupItem(e, *top);
        } else {
            setCaption(*top, FShort ? e.ShortCaption() : e.Caption());
            top->SetImageIndex(-1);
        }
        applyState(*top, state);
        TMenuItemAccess *placed = place(std::move(top));
        FShortCuts.Add(*placed, std::move(shortCut));
        built(*placed, e);
        return placed;
    }

    void Separator(QAction *parent, TMenuCollectionItem &e)
    {
        auto *separator = new QAction(&FBar);
        setCaption(*separator, e.Caption());
        append(*parent, separator);
        FLines.Placed(parent, separator, true, true);
        built(*separator, e);
    }

    QAction *Submenu(QAction *parent, TMenuCollectionItem &e)
    {
        QAction *submenu = FHide ? new TMenuItemAccess(&FBar) : new QAction(&FBar);
        setCaption(*submenu, e.Caption());
        append(*parent, submenu);
        FLines.Placed(parent, submenu, false, true);
        built(*submenu, e);
        return submenu;
    }

    void WindowCommands(QAction *parent)
    {
        FManager.BuildWindowMenu(&FBar, parent);
        FLines.Placed(parent, nullptr, false, true);
    }

    void WindowItems(QAction *parent)
    {
        append(*parent, new QAction(&FBar));
        append(*parent, new QAction(&FBar));
        FLines.Placed(parent, nullptr, false, true);
    }

    void Command(QAction *parent, TMenuCollectionItem &e, const TMenuItemState &state)
    {
        std::unique_ptr<TMenuItemAccess> item(new TMenuItemAccess(&FBar));
        QKeySequence shortCut = FManager.setupItem(e, *item);
        applyState(*item, state);
        TMenuItemAccess *placed = item.release();
        append(*parent, placed);
        FLines.Placed(parent, placed, false, state.Shown);
        FShortCuts.Add(*placed, std::move(shortCut));
        built(*placed, e);
    }

private:
    // The item's visibility and whether it can be chosen, as the rules of
    // MenuItemState have them.
    static void applyState(QAction &item, const TMenuItemState &state)
    {
        item.setVisible(state.Shown);
        item.setEnabled(state.Usable);
    }

    void built(QAction &item, TMenuCollectionItem &e) const
    {
        if (FManager.OnBuildItem)
            FManager.OnBuildItem(&item, &e);
    }

    TMenuItemAccess *place(std::unique_ptr<TMenuItemAccess> item)
    {
        if (FMode == bmAppend) {
            FBar.addAction(item.get());
        } else {
            const QList<QAction *> present = FBar.actions();
            if (FInsertAt < 0 || FInsertAt > present.size())
                throw EListError::IndexOutOfBounds(FInsertAt);
            FBar.insertAction(FInsertAt < present.size() ? present[FInsertAt] : nullptr, item.get());
        }
        ++FInsertAt;
        joinRadioGroup(FBar, *item);
        return item.release();
    }

    void append(QAction &parent, QAction *child)
    {
        QMenu *menu = submenuOf(parent, &FBar);
        menu->addAction(child);
        if (auto *access = qobject_cast<TMenuItemAccess *>(child))
            joinRadioGroup(*menu, *access);
    }

    // Radio items of one GroupIndex in one parent menu exclude each other; a
    // checked item joining its group unchecks the one checked before.
    void joinRadioGroup(QWidget &parentMenu, TMenuItemAccess &item)
    {
        if (!item.RadioItem() || item.GroupIndex() == 0)
            return;
        QActionGroup *&group = FGroups[{&parentMenu, item.GroupIndex()}];
        const QString name = QStringLiteral("radio group %1").arg(item.GroupIndex());
        if (!group && &parentMenu == &FBar) // the bar may hold groups of earlier builds
            group = FBar.findChild<QActionGroup *>(name, Qt::FindDirectChildrenOnly);
        if (!group) {
            group = new QActionGroup(&parentMenu);
            group->setObjectName(name);
        }
        if (item.isChecked())
            if (QAction *before = group->checkedAction())
                before->setChecked(false);
        group->addAction(&item);
    }

    TVrelMenuManager &FManager;
    QMenuBar &FBar;
    const bool FHide;
    const bool FShort;
    const TBuildMode FMode;
    qsizetype FInsertAt;
    QHash<QPair<QWidget *, int>, QActionGroup *> FGroups;
    TShortCutBatch FShortCuts;
    TSeparatorTidy<QAction *, QAction *> FLines{FHide, [](QAction *line) { line->setVisible(false); }};
};

TClickHandler ClickHandlerOf(const QAction *AItem)
{
    if (const auto *access = qobject_cast<const TMenuItemAccess *>(AItem))
        return access->ClickHandler();
    return TClickHandler(AItem->property(kClickHandlerProperty).toInt());
}

int MenuItemTag(const QAction *AItem)
{
    return AItem->data().toInt();
}

TMenuCollectionItem *NodeEntry(const QTreeWidgetItem *ANode)
{
    if (!ANode)
        return nullptr;
    if (ANode->type() == TMenuTreeNode::kType)
        return static_cast<const TMenuTreeNode *>(ANode)->Entry();
    return static_cast<TMenuCollectionItem *>(ANode->data(0, Qt::UserRole).value<void *>());
}

void SetNodeEntry(QTreeWidgetItem *ANode, TMenuCollectionItem *AEntry)
{
    if (ANode->type() == TMenuTreeNode::kType)
        static_cast<TMenuTreeNode *>(ANode)->SetEntry(AEntry);
    else
        ANode->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(AEntry)));
}

namespace {
// Frees the nodes under `roots` (the roots included), none of them in a view:
// listed parent before children, the last child first, and freed from the
// end of the list, each node goes after all its children, and the children
// of a node go first to last, so that each is found at once at the front of
// its parent's list.
void freeSubtrees(std::vector<QTreeWidgetItem *> pending)
{
    std::vector<QTreeWidgetItem *> nodes;
    while (!pending.empty()) {
        QTreeWidgetItem *node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (int i = 0; i < node->childCount(); ++i)
            pending.push_back(node->child(i));
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        delete *it;
}
} // namespace

void ClearTreeNodes(QTreeWidget &ATreeView)
{
    // Taken out of the view first, so that freeing them tells no model.
    const QList<QTreeWidgetItem *> tops = ATreeView.invisibleRootItem()->takeChildren();
    freeSubtrees(std::vector<QTreeWidgetItem *>(tops.cbegin(), tops.cend()));
}

void FreeTreeNode(QTreeWidgetItem *ANode)
{
    if (ANode)
        freeSubtrees({ANode});
}

void TVrelMenuManager::BuildMenus(QMenuBar *AMenu)
{
    if (!AMenu)
        return;
    TMenuBarBuilder(*this, *AMenu).Run();
}

void TVrelMenuManager::ListBuiltMenu(std::vector<TBuiltMenuItem> &AItems)
{
    AItems.clear();
    AItems.reserve(size_t(Items().Count())); // about one item per entry
    // Makes of each item what TMenuBarBuilder and setupItem set on it: the
    // state of MenuItemState on top-level and command items, the defaults
    // (shown, enabled, unchecked) on the others.
    class TLister {
    public:
        using Handle = qsizetype;

        TLister(TVrelMenuManager &manager, std::vector<TBuiltMenuItem> &items)
            : FManager(manager), FItems(items), FShort(manager.Short()), FMode(manager.BuildMode()),
              FInsertAt(manager.Position())
        {
        }

        qsizetype Top(TMenuCollectionItem &e, const TMenuItemState &state)
        {
            TBuiltMenuItem item;
            if (e.Count() == 0)
                setUp(item, e);
            else
                item.Text = FShort ? e.ShortCaption() : e.Caption();
            item.Visible = state.Shown;
            item.Enabled = state.Shown && state.Usable;
            // Into an empty bar only bmAppend, or bmInsert from position 0,
            // finds the place it inserts at.
            if (FMode == bmInsert && FInsertAt != FTopCount)
                throw EListError::IndexOutOfBounds(FInsertAt);
            ++FInsertAt;
            ++FTopCount;
            return add(std::move(item), -1, e);
        }

        void Separator(qsizetype parent, TMenuCollectionItem &e)
        {
            TBuiltMenuItem item;
            item.Text = e.Caption();
            FLines.Placed(parent, add(std::move(item), parent, e), true, true);
        }

        qsizetype Submenu(qsizetype parent, TMenuCollectionItem &e)
        {
            TBuiltMenuItem item;
            item.Text = e.Caption();
            const qsizetype index = add(std::move(item), parent, e);
            FLines.Placed(parent, index, false, true);
            return index;
        }

        // BuildWindowMenu's items, in its order.
        void WindowCommands(qsizetype parent)
        {
            const QString separator = QStringLiteral("-");
            for (const QString &caption : {FManager.FWindowCascade, FManager.FWindowTileHorz, FManager.FWindowTileVert,
                                           separator, FManager.FWindowCloseAll, separator})
                addPlain(caption, parent);
            FLines.Placed(parent, -1, false, true);
        }

        void WindowItems(qsizetype parent)
        {
            addPlain(QString(), parent);
            addPlain(QString(), parent);
            FLines.Placed(parent, -1, false, true);
        }

        void Command(qsizetype parent, TMenuCollectionItem &e, const TMenuItemState &state)
        {
            TBuiltMenuItem item;
            setUp(item, e);
            item.Visible = state.Shown;
            item.Enabled = state.Shown && state.Usable;
            FLines.Placed(parent, add(std::move(item), parent, e), false, state.Shown);
        }

        // The lines left at the ends of their menus go, also when the build ends early.
        void Finish() { FLines.Finish(); }

    private:
        // What setupItem gives a command item that shows in a list.
        static void setUp(TBuiltMenuItem &item, const TMenuCollectionItem &e)
        {
            item.Text = e.Caption();
            item.Checked = e.Checked();
            checkGroupIndex(e);
            item.ShortCut = TextToShortCut(e.HotKey());
        }

        qsizetype add(TBuiltMenuItem item, qsizetype parent, const TMenuCollectionItem &e)
        {
            const auto index = qsizetype(FItems.size());
            item.Entry = e.Index();
            item.Parent = parent;
            item.Separator = item.Text == u"-";
            // Radio items of one GroupIndex in one parent menu: a checked one
            // joining its group unchecks the one checked before. (Only command
            // items, which setUp fills, are ever checked.)
            if (item.Checked && e.GroupIndex() != 0) {
                qsizetype &before = FCheckedRadio[{parent, e.GroupIndex()}];
                if (before > 0)
                    FItems[size_t(before - 1)].Checked = false;
                before = index + 1;
            }
            FItems.push_back(std::move(item));
            return index;
        }

        void addPlain(const QString &caption, qsizetype parent)
        {
            TBuiltMenuItem item;
            item.Text = caption;
            item.Separator = caption == u"-";
            item.Parent = parent;
            FItems.push_back(std::move(item));
        }

        TVrelMenuManager &FManager;
        std::vector<TBuiltMenuItem> &FItems;
        const bool FShort;
        const TBuildMode FMode;
        qsizetype FInsertAt;
        qsizetype FTopCount = 0;
        // The checked radio item (its index + 1) of a group in a parent menu.
        QHash<QPair<qsizetype, int>, qsizetype> FCheckedRadio;
        TSeparatorTidy<qsizetype, qsizetype> FLines{FManager.HideMode(), [this](qsizetype line) {
            FItems[size_t(line)].Visible = false;
            FItems[size_t(line)].Enabled = false;
        }};
    } lister(*this, AItems);
    const auto finish = qScopeGuard([&lister] { lister.Finish(); });
    TMenuBuildWalk<TLister>(Items(), FLevel, FHide, lister).Run();
}

void TVrelMenuManager::SetupMenuItem(TMenuCollectionItem &AItem, TMenuItemAccess &AMenuItem)
{
    setShortCut(AMenuItem, setupItem(AItem, AMenuItem));
}

QKeySequence TVrelMenuManager::setupItem(TMenuCollectionItem &AItem, TMenuItemAccess &AMenuItem)
{
    const int position = int(AItem.Index());
    AMenuItem.SetMenuIndex(position);
    setCaption(AMenuItem, AItem.Caption());
    AMenuItem.setCheckable(AItem.Checked() || AItem.Toogle() || AItem.GroupIndex() != 0);
    setItemChecked(AMenuItem, AItem.Checked());
    AMenuItem.SetCommand(AItem.Command());
    AMenuItem.setEnabled(AItem.Enabled());
    checkGroupIndex(AItem);
    AMenuItem.SetGroupIndex(AItem.GroupIndex());
    if (AItem.GroupIndex() != 0)
        AMenuItem.SetRadioItem(true);
    AMenuItem.setStatusTip(AItem.Hint());
    AMenuItem.SetImageIndex(AItem.ImageIndex());
    AMenuItem.setData(position);
    AMenuItem.setVisible(!AItem.Hidden());

    if (AMenuItem.FClickHandler != TClickHandler::MenuClick) // bound once, also when set up again
        connect(&AMenuItem, &QAction::triggered, this, [this, item = &AMenuItem] { commandTriggered(*item); });
    AMenuItem.FClickHandler = TClickHandler::MenuClick;

    const bool granted = CheckLevel(AItem.Permission());
    if (FHide)
        AMenuItem.setVisible(granted);
    else
        AMenuItem.setEnabled(granted);
    AMenuItem.SetExecutable(granted);
    return TextToShortCut(AItem.HotKey());
}

void TVrelMenuManager::BuildWindowMenu(QMenuBar *AMenu, QAction *AParent)
{
    QMenu *menu = submenuOf(*AParent, AMenu);
    const struct {
        QString Caption;
        int Tag;
        bool Click;
    } commands[] = {
        {FWindowCascade, 0, true}, {FWindowTileHorz, 1, true}, {FWindowTileVert, 2, true},
        {QStringLiteral("-"), 0, false}, {FWindowCloseAll, 3, true}, {QStringLiteral("-"), 0, false},
    };
    for (const auto &command : commands) {
        auto *item = new QAction(AMenu);
        setCaption(*item, command.Caption);
        item->setData(command.Tag);
        if (command.Click) {
            connect(item, &QAction::triggered, this, [this, item] { windowTriggered(*item); });
            item->setProperty(kClickHandlerProperty, int(TClickHandler::WindowClick));
        }
        menu->addAction(item);
    }
    // Without a main window there is no list of child windows to show.
    if (FForm && !menu->findChild<QObject *>(kWindowListName, Qt::FindDirectChildrenOnly))
        new TWindowList(*menu, FForm);
}

void TVrelMenuManager::commandTriggered(TMenuItemAccess &item)
{
    // The toolkit flips a checkable item by itself before it reports the
    // click; put the check back so that MenuClick alone decides it. A radio
    // item's group has already checked it, as MenuClick would.
    if (item.isCheckable() && !item.actionGroup())
        item.setChecked(!item.isChecked());
    try {
        MenuClick(&item);
    } catch (const EVrelError &e) {
        Prompter().ShowError(e.Message());
    } catch (const std::exception &e) {
        Prompter().ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void TVrelMenuManager::windowTriggered(QAction &item)
{
    try {
        WindowClick(&item);
    } catch (const EVrelError &e) {
        Prompter().ShowError(e.Message());
    } catch (const std::exception &e) {
        Prompter().ShowError(QString::fromLocal8Bit(e.what()));
    }
}

void TVrelMenuManager::MenuClick(QObject *Sender)
{
    auto *item = qobject_cast<TMenuItemAccess *>(Sender);
    if (!item)
        throw EInvalidCast();
    TMenuCollectionItem *entry =
        item->MenuIndex() == -1 ? FindByCode(item->Command()) : Items().Items(item->MenuIndex());
    if (!entry)
        return;
    if (item->GroupIndex() != 0)
        setItemChecked(*item, true);
    else if (entry->Toogle())
        setItemChecked(*item, !item->isChecked());
    if (OnCommand) {
        bool done = false;
        OnCommand(item, entry, item->isChecked(), done);
    }
}

void TVrelMenuManager::CommandExecute(QObject *Sender)
{
    MenuClick(Sender);
}

void TVrelMenuManager::WindowClick(QObject *Sender)
{
    auto *item = qobject_cast<QAction *>(Sender);
    if (!item)
        throw EInvalidCast();
    QMdiArea *area = mdiAreaOf(FForm);
    if (!area)
        return;
    switch (MenuItemTag(item)) {
    case 0:
        cascade(*area);
        break;
    case 1:
        tile(*area, Qt::Vertical); // horizontal tiling: one above another
        break;
    case 2:
        tile(*area, Qt::Horizontal); // vertical tiling: side by side
        break;
    case 3: {
        // Every window counted before the first one closes is asked once.
        QList<QPointer<QMdiSubWindow>> windows;
        for (QMdiSubWindow *w : area->subWindowList())
            windows.append(w);
        for (const QPointer<QMdiSubWindow> &w : windows)
            if (w)
                w->close();
        break;
    }
    default:
        break;
    }
}

void TVrelMenuManager::BuildMenus(QTreeWidget *ATreeView, bool AAddSeperate)
{
    if (!ATreeView)
        return;
    ATreeView->setUpdatesEnabled(false);
    ClearTreeNodes(*ATreeView);
    // Nodes are put together outside the view and handed over in one step,
    // also when the build ends early, so that the view keeps what was built.
    QList<QTreeWidgetItem *> tops;
    const auto handOver = qScopeGuard([&] {
        ATreeView->addTopLevelItems(tops);
        ATreeView->setUpdatesEnabled(true);
    });
    struct Node {
        QTreeWidgetItem *Item = nullptr;
        bool Excluded = false; // left out, with its whole subtree
    };
    ReadMenuTree<Node>(Items(), [&](Node parent, TMenuCollectionItem &entry) -> Node {
        if (parent.Excluded || !(entry.Search() || AAddSeperate))
            return {nullptr, true};
        auto *node = new TMenuTreeNode(&entry);
        node->setText(0, TrimControl(entry.Caption()));
        if (parent.Item)
            parent.Item->addChild(node);
        else
            tops.append(node);
        return {node, false};
    });
}
