/*
 * Checks how TVrelMenuManager turns a TMenuCollection into QMenuBar actions and QTreeWidget nodes.
 * Entries are added in preorder with addEntry: its second argument is the number of direct
 * children that follow, and its third is a permission that is granted when it shares a bit with
 * the manager's level (3 means groups 1 and 2). The describe helpers render a built bar or tree as
 * one string, so a whole shape is checked with a single comparison. compareListWithBar builds a
 * bar and runs ListBuiltMenu on the same manager, then requires both to end with the same error
 * and the same items.
 */
#include "MenuFixture.h"
#include "ScriptedPrompter.h"
#include "vrelMenu.h"
#include "vrelShortCut.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QStyle>
#include <QtTest>

#include <stdexcept>

// A manager whose window commands fail with what the test hands it.
class TFailingWindowClicks : public TVrelMenuManager {
public:
    // Set by the test before any click. WindowClick calls it in place of the base class's
    // handling, so a window command fails in whatever way the test chooses.
    std::function<void()> Fail;
    void WindowClick(QObject *) override { Fail(); }
};

namespace {
// The shape of built items: caption ("-" for a separator), "!" when disabled,
// "~" when hidden, the submenu's items in parentheses. (The toolkit counts a
// hidden item as disabled; "!" marks shown items only.)
QString describe(const QList<QAction *> &actions)
{
    // Recurses into each submenu. A hidden item gets only "~" and never "!", because the toolkit
    // also reports hidden actions as disabled. Example: a shown, disabled X with a disabled child
    // X1 gives "X!(X1!)".
    QStringList parts;
    for (QAction *a : actions) {
        QString s = a->isSeparator() ? QStringLiteral("-") : a->text();
        if (a->isVisible() && !a->isEnabled())
            s += u'!';
        if (!a->isVisible())
            s += u'~';
        if (a->menu())
            s += u'(' + describe(a->menu()->actions()) + u')';
        parts << s;
    }
    return parts.join(u',');
}

// Renders only captions and nesting, since the tree shapes checked here carry no hidden or
// disabled marks.
QString describe(const QTreeWidgetItem *node)
{
    QStringList parts;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        QString s = child->text(0);
        if (child->childCount())
            s += u'(' + describe(child) + u')';
        parts << s;
    }
    return parts.join(u',');
}

QString describe(QTreeWidget &tree)
{
    // The invisible root holds the top-level nodes, so its own empty text never appears in the
    // result.
    return describe(tree.invisibleRootItem());
}

// A (2): A1, A2 (1): A21; B
void fillABC(TMenuCollection &items)
{
    // Preorder indices are A 0, A1 1, A2 2, A21 3 and B 4. Later tests rely on them through
    // FindByIndex(3) and MenuIndex() == 4.
    addEntry(items, "A", 2);
    addEntry(items, "A1");
    addEntry(items, "A2", 1);
    addEntry(items, "A21");
    addEntry(items, "B");
}

// Permissions: X is for group 2 only, Y for group 1 with a nested submenu
// for group 2, Z for groups 1 and 2.
void fillPermissions(TMenuCollection &items)
{
    // Y counts three children (Y1, Y2 and the line), and Y1 counts one (Y11). A line of group 2
    // inside group 1's menu lets the tests see how separators are granted.
    addEntry(items, "X", 1, 2);
    addEntry(items, "X1", 0, 2);
    addEntry(items, "Y", 3, 1);
    addEntry(items, "Y1", 1, 2);
    addEntry(items, "Y11", 0, 1);
    addEntry(items, "Y2", 0, 1);
    addEntry(items, "-", 0, 2);
    addEntry(items, "Z", 0, 3);
}

QAction *child(QAction *parent, int index)
{
    // Assumes parent has a submenu. The index counts separators too.
    return parent->menu()->actions().at(index);
}

// Every kind of item the building makes, for groups 1 and 2: nested and
// top-level submenus that only one group is granted, radio items of one
// group with two checked (at the top level and in a submenu), hot keys,
// separators at both levels, Hidden, Enabled off and NoAdd entries, a submenu
// whose items are all left out for group 1, the window commands and the two
// plain items of msWindowsItem, access keys in captions.
void fillEveryKind(TMenuCollection &items)
{
    TMenuCollectionItem &file = addEntry(items, "&File", 6, 3);
    file.SetShortCaption("F");
    TMenuCollectionItem &newItem = addEntry(items, "&New", 0, 1);
    newItem.SetHotKey("Ctrl+N");
    newItem.SetChecked(true);
    // The last entry of the collection is the one just added, so it gets Checked here.
    addEntry(items, "r1", 0, 3).SetGroupIndex(2);
    items.Items(items.Count() - 1)->SetChecked(true);
    addEntry(items, "r2", 0, 1).SetGroupIndex(2);
    items.Items(items.Count() - 1)->SetChecked(true);
    addEntry(items, "-", 0, 2);
    addEntry(items, "Sub", 2, 2);
    addEntry(items, "S1", 0, 3).SetToogle(true);
    addEntry(items, "S2", 0, 2).SetHidden(true);
    addEntry(items, "Win", 0, 3).SetMenuStyle(msWindows);
    addEntry(items, "Empty", 1, 3);
    addEntry(items, "E1", 0, 2);
    addEntry(items, "-", 0, 3);
    TMenuCollectionItem &t1 = addEntry(items, "t1", 0, 3);
    t1.SetGroupIndex(5);
    t1.SetChecked(true);
    t1.SetHotKey("F2");
    TMenuCollectionItem &t2 = addEntry(items, "t2", 0, 1);
    t2.SetGroupIndex(5);
    t2.SetChecked(true);
    t2.SetEnabled(false);
    addEntry(items, "Gone", 1).SetNoAdd(true);
    addEntry(items, "G1");
    addEntry(items, "Hid", 1, 3).SetHidden(true);
    addEntry(items, "H1");
    addEntry(items, "Items", 2, 3);
    addEntry(items, "wi", 0, 3).SetMenuStyle(msWindowsItem);
    addEntry(items, "x&&y", 0, 3).SetHidden(true);
    addEntry(items, "Deep", 1, 1);
    addEntry(items, "D1", 1, 3);
    addEntry(items, "D11", 0, 2).SetHotKey("Alt+0");
}

// The items of a built bar in the order the building made them: an item,
// then the items of its submenu.
std::vector<TBuiltMenuItem> readBar(const QMenuBar &bar, const QHash<const QAction *, qsizetype> &entryOf)
{
    // The lambda takes itself as self because a lambda cannot name itself for recursion. Parent is
    // the position in items of the submenu's own item, or -1 at the top level. Entry is -1 for any
    // action that OnBuildItem never reported.
    std::vector<TBuiltMenuItem> items;
    auto read = [&](auto &self, const QList<QAction *> &actions, qsizetype parent) -> void {
        for (const QAction *a : actions) {
            TBuiltMenuItem item;
            item.Entry = entryOf.value(a, -1);
            item.Parent = parent;
            item.Text = a->text();
            item.ShortCut = a->shortcut();
            item.Separator = a->isSeparator();
            item.Visible = a->isVisible();
            item.Enabled = a->isEnabled();
            item.Checked = a->isChecked();
            items.push_back(item);
            if (a->menu())
                self(self, a->menu()->actions(), qsizetype(items.size()) - 1);
        }
    };
    read(read, bar.actions(), -1);
    return items;
}

QString describeItem(const TBuiltMenuItem &item)
{
    // One line per item, so a failed list comparison shows exactly which item differs and in what.
    return QStringLiteral("entry %1 parent %2 '%3' [%4]%5%6%7%8")
        .arg(item.Entry)
        .arg(item.Parent)
        .arg(item.Text, item.ShortCut.toString())
        .arg(item.Separator ? " separator" : "", item.Visible ? " visible" : "", item.Enabled ? " enabled" : "",
             item.Checked ? " checked" : "");
}

// Builds a bar with `manager` and lists its items without one: both end the
// same way (the error's text, if any) and hold the same items.
void compareListWithBar(TVrelMenuManager &manager)
{
    // Records, during BuildMenus, which entry index each built action came from. It is cleared
    // before the listing, so the listing leaves the map alone and the bar's map stays as the build
    // made it.
    QHash<const QAction *, qsizetype> entryOf;
    manager.OnBuildItem = [&](QAction *item, TMenuCollectionItem *entry) { entryOf.insert(item, entry->Index()); };
    QString barError, listError;
    QMenuBar bar;
    try {
        manager.BuildMenus(&bar);
    } catch (const EVrelError &e) {
        barError = e.Message();
    }
    manager.OnBuildItem = nullptr;
    // Starts with one default item, so a listing that only appended, without emptying the vector
    // first, would show an extra item and fail.
    std::vector<TBuiltMenuItem> listed{TBuiltMenuItem{}}; // emptied by the listing
    try {
        manager.ListBuiltMenu(listed);
    } catch (const EVrelError &e) {
        listError = e.Message();
    }
    // The errors are compared before the items: the build and the listing must stop at the same
    // point with the same message, or both finish without one ("").
    QCOMPARE(listError, barError);
    QStringList fromBar, fromList;
    for (const TBuiltMenuItem &item : readBar(bar, entryOf))
        fromBar << describeItem(item);
    for (const TBuiltMenuItem &item : listed)
        fromList << describeItem(item);
    QCOMPARE(fromList, fromBar);
}
} // namespace

class TestMenuBuild : public QObject {
    Q_OBJECT
private slots:
    void shapeOfMenuAndTree_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("hide mode") << true;
        QTest::newRow("disable mode") << false;
    }
    void shapeOfMenuAndTree()
    {
        // fillABC sets no permissions, and the shape is expected to be the same in both modes and
        // in the tree. Node (0)->(1)->(0) is A21, entry 3.
        QFETCH(bool, hide);
        TVrelMenuManager m;
        fillABC(m.Items());
        m.SetHideMode(hide);
        QMenuBar bar;
        m.BuildMenus(&bar);
        QCOMPARE(describe(bar.actions()), "A(A1,A2(A21)),B");
        QTreeWidget tree;
        m.BuildMenus(&tree, true);
        QCOMPARE(describe(tree), "A(A1,A2(A21)),B");
        QCOMPARE(NodeEntry(tree.topLevelItem(0)->child(1)->child(0)), m.FindByIndex(3));
    }

    void levelsAndModes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("shape");
        // A separator is granted like any entry in hide mode, and always built otherwise.
        QTest::newRow("level 1, hide") << 1 << true << "Y(Y2),Z";
        QTest::newRow("level 1, disable") << 1 << false << "X!(X1!),Y(Y1(Y11),Y2,-),Z";
        // Level 0 grants nothing, so hide mode builds nothing. In disable mode every entry is
        // disabled except the nested submenu Y1 and the line, which carry no "!".
        QTest::newRow("level 0, hide") << 0 << true << "";
        QTest::newRow("level 0, disable") << 0 << false << "X!(X1!),Y!(Y1(Y11!),Y2!,-),Z!";
        // In hide mode a line with nothing shown after it is not shown.
        QTest::newRow("all groups, hide") << 65535 << true << "X(X1),Y(Y1(Y11),Y2,-~),Z";
        QTest::newRow("all groups, disable") << 65535 << false << "X(X1),Y(Y1(Y11),Y2,-),Z";
    }
    void levelsAndModes()
    {
        QFETCH(int, level);
        QFETCH(bool, hide);
        QFETCH(QString, shape);
        TVrelMenuManager m;
        fillPermissions(m.Items());
        m.SetLevel(quint16(level));
        m.SetHideMode(hide);
        QMenuBar bar;
        m.BuildMenus(&bar);
        QCOMPARE(describe(bar.actions()), shape);
    }

    void classesAndHandlers_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("hide mode") << true;
        QTest::newRow("disable mode") << false;
    }
    void classesAndHandlers()
    {
        QFETCH(bool, hide);
        TVrelMenuManager m;
        fillABC(m.Items());
        m.SetHideMode(hide);
        QMenuBar bar;
        m.BuildMenus(&bar);
        // a is the top-level submenu A, a1 is the leaf A1 and a2 is the nested submenu A2.
        QAction *a = bar.actions().at(0);
        QAction *a1 = child(a, 0);
        QAction *a2 = child(a, 1);
        QVERIFY(qobject_cast<TMenuItemAccess *>(a));
        QCOMPARE(ClickHandlerOf(a), TClickHandler::None);
        QVERIFY(qobject_cast<TMenuItemAccess *>(a1));
        QCOMPARE(ClickHandlerOf(a1), TClickHandler::MenuClick);
        // A nested submenu is a TMenuItemAccess in hide mode, a plain item otherwise.
        QCOMPARE(qobject_cast<TMenuItemAccess *>(a2) != nullptr, hide);
        QCOMPARE(ClickHandlerOf(a2), TClickHandler::None);
        // A top-level leaf is set up as a command item.
        auto *b = qobject_cast<TMenuItemAccess *>(bar.actions().at(1));
        QVERIFY(b);
        // B is entry 4 in fillABC's preorder.
        QCOMPARE(b->MenuIndex(), 4);
        QCOMPARE(ClickHandlerOf(b), TClickHandler::MenuClick);
        QVERIFY(b->menu() == nullptr);
        // Everything built belongs to the menu bar.
        QCOMPARE(a1->parent(), &bar);
        QCOMPARE(a->menu()->parent(), &bar);
    }

    void setupMenuItemCopiesTheEntry()
    {
        TVrelMenuManager m;
        addEntry(m.Items(), "first");
        // Entry index 1 rather than 0 makes the copied MenuIndex and tag tell apart from a zero
        // default. Permission 2 and level 3 share a bit, so the entry is granted.
        TMenuCollectionItem &e = addEntry(m.Items(), "[1000] 고객리스트");
        e.SetCommand("1000");
        e.SetHint("hint");
        e.SetImageIndex(4);
        e.SetHotKey("Ctrl+F1");
        e.SetChecked(true);
        e.SetEnabled(false);
        e.SetPermission(2);
        m.SetLevel(quint16(3));
        TMenuItemAccess item(nullptr);
        m.SetupMenuItem(e, item);
        QCOMPARE(item.MenuIndex(), 1);
        QCOMPARE(MenuItemTag(&item), 1);
        QCOMPARE(item.text(), u"[1000] 고객리스트"_qs);
        QCOMPARE(item.Command(), "1000");
        QCOMPARE(item.statusTip(), "hint");
        QCOMPARE(item.ImageIndex(), 4);
        QCOMPARE(item.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
        QVERIFY(item.isChecked());
        QVERIFY(item.isEnabled()); // granted: the level replaces the entry's Enabled
        QVERIFY(item.Executable());
        QVERIFY(!item.RadioItem());
        // Level 1 shares no bit with permission 2, so in hide mode the item is hidden and cannot
        // be run.
        m.SetLevel(quint16(1));
        m.SetHideMode(true);
        TMenuItemAccess hidden(nullptr);
        m.SetupMenuItem(e, hidden);
        QVERIFY(!hidden.isVisible());
        QVERIFY(!hidden.isEnabled()); // the entry's own Enabled stays in hide mode
        QVERIFY(!hidden.Executable());
    }

    // Each built item gets its own entry's shortcut, in whatever order the
    // keys come, also when an error ends the build early.
    void builtItemsGetTheirShortCuts_data()
    {
        QTest::addColumn<bool>("endsEarly");
        QTest::newRow("whole build") << false;
        QTest::newRow("build ended by an error") << true;
    }
    void builtItemsGetTheirShortCuts()
    {
        QFETCH(bool, endsEarly);
        // The keys include an empty one and a repeated Ctrl+F2. Each item must still end up with
        // the key at its own position, the repeat included.
        const QStringList keys{"Ctrl+F2", "", "F1", "Ctrl+F2", "Shift+Del"};
        TVrelMenuManager m;
        addEntry(m.Items(), "P", int(keys.size()));
        for (const QString &key : keys)
            addEntry(m.Items(), "item").SetHotKey(key);
        addEntry(m.Items(), "T").SetHotKey("Alt+X");
        // A permission of 65536 is out of range, so BuildMenus raises ERangeError. This entry
        // comes after T, so everything checked below has already been built when the error stops
        // the build.
        if (endsEarly)
            addEntry(m.Items(), "bad", 0, 65536);
        QMenuBar bar;
        if (endsEarly)
            QVERIFY_THROWS_EXCEPTION(ERangeError, m.BuildMenus(&bar));
        else
            m.BuildMenus(&bar);
        QStringList built;
        for (QAction *item : bar.actions().at(0)->menu()->actions())
            built << ShortCutToText(item->shortcut());
        built << ShortCutToText(bar.actions().at(1)->shortcut());
        // Expected: P's five children in order, followed by T's key.
        QCOMPARE(built, keys + QStringList{"Alt+X"});
    }

    // The bar takes the shortcuts of its builds back when it goes; items a
    // program deleted before, with their shortcuts, are skipped.
    void tearDownAfterItemsWentFirst()
    {
        TVrelMenuManager m;
        addEntry(m.Items(), "P", 3);
        for (const char *key : {"Ctrl+F2", "F1", "Ctrl+F3"})
            addEntry(m.Items(), "item").SetHotKey(key);
        addEntry(m.Items(), "T").SetHotKey("Alt+X");
        // Held in a unique_ptr so the bar is destroyed at reset(), inside the test and while the
        // manager is still alive. It is built twice, so the bar holds P, T, P, T.
        auto bar = std::make_unique<QMenuBar>();
        m.BuildMenus(bar.get());
        m.BuildMenus(bar.get());
        QMenu *first = bar->actions().at(0)->menu();
        // Removes the F1 item of the first P and the first build's T before the bar goes. Tearing
        // down the bar must then skip these and still destroy the rest, as the QPointer shows.
        delete first->actions().at(1);
        delete bar->actions().at(1);
        QCOMPARE(ShortCutToText(first->actions().at(0)->shortcut()), u"Ctrl+F2"_qs);
        const QPointer<QAction> kept = first->actions().at(0);
        bar.reset();
        QVERIFY(!kept);
    }

    void settingUpAgainReplacesTheShortCut()
    {
        TVrelMenuManager m;
        TMenuCollectionItem &keyed = addEntry(m.Items(), "keyed");
        keyed.SetHotKey("F5");
        TMenuCollectionItem &plain = addEntry(m.Items(), "plain");
        TMenuItemAccess item(nullptr);
        // The same item is set up twice. The second entry has no hot key, so F5 must not carry
        // over.
        m.SetupMenuItem(keyed, item);
        QCOMPARE(item.shortcut(), QKeySequence(Qt::Key_F5));
        m.SetupMenuItem(plain, item);
        QVERIFY(item.shortcut().isEmpty());
    }

    void shortCaptionOnTopLevelSubmenusOnly()
    {
        TVrelMenuManager m;
        fillABC(m.Items());
        // Short captions are set on entry 0 (top-level submenu A), 4 (top-level leaf B) and 2
        // (nested submenu A2). Only A shows its short caption.
        m.Items().Items(0)->SetShortCaption("a");
        m.Items().Items(4)->SetShortCaption("b");
        m.Items().Items(2)->SetShortCaption("a2");
        m.SetShort(true);
        QMenuBar bar;
        m.BuildMenus(&bar);
        QCOMPARE(describe(bar.actions()), "a(A1,A2(A21)),B");
    }

    void insertBetweenTwoItems()
    {
        TVrelMenuManager m;
        fillABC(m.Items());
        // bmInsert places the new items at Position 1 among the bar's existing actions, so A and
        // then B land between Before and After.
        m.SetBuildMode(bmInsert);
        m.SetPosition(1);
        QMenuBar bar;
        bar.addAction("Before");
        bar.addAction("After");
        m.BuildMenus(&bar);
        QCOMPARE(describe(bar.actions()), "Before,A(A1,A2(A21)),B,After");
        QCOMPARE(m.Position(), 1); // the insertion index is the build's own
    }

    void insertAtAnInvalidPosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("error");
        // -1 and 3 lie outside the two existing actions and raise EListError before anything is
        // added. 2 equals the action count and appends at the end.
        QTest::newRow("initial -1") << -1 << "Before,After" << "List index out of bounds (-1)";
        QTest::newRow("past the end") << 3 << "Before,After" << "List index out of bounds (3)";
        QTest::newRow("at the end") << 2 << "Before,After,A(A1,A2(A21)),B" << "";
    }
    void insertAtAnInvalidPosition()
    {
        QFETCH(int, position);
        QFETCH(QString, shape);
        QFETCH(QString, error);
        TVrelMenuManager m;
        fillABC(m.Items());
        m.SetBuildMode(bmInsert);
        m.SetPosition(position);
        QMenuBar bar;
        bar.addAction("Before");
        bar.addAction("After");
        QString raised;
        try {
            m.BuildMenus(&bar);
        } catch (const EListError &e) {
            raised = e.Message();
        }
        QCOMPARE(raised, error);
        QCOMPARE(describe(bar.actions()), shape);
        // On success the four TMenuItemAccess items are A, A1, A21 and B. On error the count is 0,
        // so not even part of the build is left.
        QCOMPARE(bar.findChildren<TMenuItemAccess *>().size(), error.isEmpty() ? 4 : 0); // A2 is plain
    }

    void noAddAndHidden_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("shape");
        QTest::newRow("hide mode") << true << "S~(L~,N(NL~)),T~";
        QTest::newRow("disable mode") << false << "S(L~,N(NL~)),T~";
    }
    void noAddAndHidden()
    {
        QFETCH(bool, hide);
        QFETCH(QString, shape);
        TVrelMenuManager m;
        // The NoAdd entry and its one child are both left out. In the expected shapes the hidden
        // nested submenu N carries no "~" in either mode, while S is hidden only in hide mode.
        addEntry(m.Items(), "gone", 1).SetNoAdd(true);
        addEntry(m.Items(), "gone child");
        addEntry(m.Items(), "S", 2).SetHidden(true);
        addEntry(m.Items(), "L").SetHidden(true);
        addEntry(m.Items(), "N", 1).SetHidden(true);
        addEntry(m.Items(), "NL").SetHidden(true);
        addEntry(m.Items(), "T").SetHidden(true);
        m.SetHideMode(hide);
        QMenuBar bar;
        m.BuildMenus(&bar);
        QCOMPARE(describe(bar.actions()), shape);
    }

    // In hide mode the lines of a menu are shown only between shown items:
    // none at either end, none doubled; the menu as written is kept in
    // disable mode. Entries: "caption:groups", "~" for Hidden; the level is
    // group 1.
    void separatorsBetweenShownItems_data()
    {
        QTest::addColumn<QString>("entries"); // the children of one top-level menu M
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("shape");
        QTest::newRow("between shown items") << "a:1,-:1,b:1" << true << "M(a,-,b)";
        QTest::newRow("last item left out") << "a:1,-:1,b:2" << true << "M(a,-~)";
        QTest::newRow("first item left out") << "a:2,-:1,b:1" << true << "M(-~,b)";
        QTest::newRow("last item hidden") << "a:1,-:1,b~:1" << true << "M(a,-~,b~)";
        // Hide mode: b (group 2) is left out, so two lines would meet. The first one stays between
        // a and c, and the second is hidden.
        QTest::newRow("doubled by a left-out item") << "a:1,-:1,b:2,-:1,c:1" << true << "M(a,-,-~,c)";
        QTest::newRow("doubled as written") << "a:1,-:1,-:1,c:1" << true << "M(a,-,-~,c)";
        QTest::newRow("only lines") << "-:1,-:1" << true << "M(-~,-~)";
        QTest::newRow("line of another group") << "a:1,-:2,b:1" << true << "M(a,b)";
        // The submenu S counts as a shown item. The first line has nothing shown before it, and
        // the line after S has only the left-out c after it, so both are hidden.
        QTest::newRow("submenu counts as shown") << "-:1,S:1(s:1),-:1,c:2" << true << "M(-~,S(s),-~)";
        QTest::newRow("disable mode keeps them") << "a:2,-:1,b:1,-:1,c~:1" << false << "M(a!,-,b,-,c~)";
    }
    void separatorsBetweenShownItems()
    {
        QFETCH(QString, entries);
        QFETCH(bool, hide);
        QFETCH(QString, shape);
        TVrelMenuManager m;
        // Parses the row's text into entries under the top-level M (group 1). open is the stack of
        // submenus that are still being filled, and word collects characters until "(", ")" or
        // ",".
        TMenuCollectionItem &top = addEntry(m.Items(), "M", 0, 1);
        std::vector<TMenuCollectionItem *> open{&top};
        QString word;
        auto flush = [&] {
            if (word.isEmpty())
                return;
            // Splits "caption:groups". A trailing "~" on the caption marks the entry Hidden and is
            // cut off.
            const QString head = word.section(u':', 0, 0);
            const bool hidden = head.endsWith(u'~');
            TMenuCollectionItem &e = addEntry(m.Items(), hidden ? head.chopped(1) : head, 0,
                                              word.section(u':', 1, 1).toInt());
            e.SetHidden(hidden);
            // Every flushed entry adds one to the count of the innermost open entry, which
            // produces the preorder counts addEntry expects. Example: "S:1(s:1)" gives S a count
            // of 1.
            open.back()->SetCount(open.back()->Count() + 1);
            word.clear();
        };
        for (QChar c : entries) {
            if (c == u'(') {
                flush();
                // "(" makes the entry just flushed the new innermost parent, so a caption must
                // come directly before "(".
                open.push_back(m.Items().Items(m.Items().Count() - 1));
            } else if (c == u')') {
                flush();
                open.pop_back();
            } else if (c == u',') {
                flush();
            } else {
                word += c;
            }
        }
        flush();
        m.SetLevel(1);
        m.SetHideMode(hide);
        QMenuBar bar;
        m.BuildMenus(&bar);
        QCOMPARE(describe(bar.actions()), shape);
        // Every row also checks that ListBuiltMenu reports the same items as this bar.
        compareListWithBar(m);
    }

    void separatorsAndWindowItems()
    {
        TVrelMenuManager m;
        addEntry(m.Items(), "-");
        addEntry(m.Items(), "W", 2);
        addEntry(m.Items(), "-");
        addEntry(m.Items(), "items").SetMenuStyle(msWindowsItem);
        QMenuBar bar;
        m.BuildMenus(&bar);
        // At the top level "-" is an ordinary item (still shown as a line).
        QCOMPARE(describe(bar.actions()), "-,W(-,,)");
        QVERIFY(!qobject_cast<TMenuItemAccess *>(child(bar.actions().at(1), 0)));
        QVERIFY(qobject_cast<TMenuItemAccess *>(bar.actions().at(0)));
    }

    void radioItemsOfAGroup()
    {
        TVrelMenuManager m;
        // r1 and r2 share group 3 in P, other is in group 4, and q1 repeats group number 3 in the
        // separate menu Q.
        addEntry(m.Items(), "P", 3);
        addEntry(m.Items(), "r1").SetGroupIndex(3);
        addEntry(m.Items(), "r2").SetGroupIndex(3);
        addEntry(m.Items(), "other").SetGroupIndex(4);
        addEntry(m.Items(), "Q", 1);
        addEntry(m.Items(), "q1").SetGroupIndex(3);
        QList<bool> reported;
        QList<QObject *> senders;
        m.OnCommand = [&](QObject *sender, TMenuCollectionItem *, bool checked, bool &) {
            reported << checked;
            senders << sender;
        };
        QMenuBar bar;
        m.BuildMenus(&bar);
        auto *r1 = qobject_cast<TMenuItemAccess *>(child(bar.actions().at(0), 0));
        auto *r2 = qobject_cast<TMenuItemAccess *>(child(bar.actions().at(0), 1));
        QAction *other = child(bar.actions().at(0), 2);
        QAction *q1 = child(bar.actions().at(1), 0);
        QVERIFY(r1->RadioItem());
        QCOMPARE(r1->GroupIndex(), 3);
        // Each click reports the checked state after it. senders.at(2) is r1 because r1 is the
        // third item clicked.
        q1->trigger();
        other->trigger();
        r1->trigger();
        QVERIFY(r1->isChecked());
        r2->trigger();
        QVERIFY(r2->isChecked());
        QVERIFY(!r1->isChecked()); // same group, same menu
        QVERIFY(q1->isChecked());  // same group number, another menu
        QVERIFY(other->isChecked()); // another group
        r2->trigger(); // a checked radio item stays checked
        QVERIFY(r2->isChecked());
        QCOMPARE(reported, (QList<bool>{true, true, true, true, true}));
        QCOMPARE(senders.at(2), r1);
    }

    void toggleAndPlainClicks_data()
    {
        QTest::addColumn<bool>("toogle");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QList<bool>>("reported");
        // A toggle item flips on every click and reports its new state. A plain item keeps the
        // Checked it was given and reports that same value on each of the three clicks.
        QTest::newRow("toggle from unchecked") << true << false << QList<bool>{true, false, true};
        QTest::newRow("toggle from checked") << true << true << QList<bool>{false, true, false};
        QTest::newRow("plain unchecked") << false << false << QList<bool>{false, false, false};
        QTest::newRow("plain checked") << false << true << QList<bool>{true, true, true};
    }
    void toggleAndPlainClicks()
    {
        QFETCH(bool, toogle);
        QFETCH(bool, checked);
        QFETCH(QList<bool>, reported);
        TVrelMenuManager m;
        addEntry(m.Items(), "P", 1);
        TMenuCollectionItem &e = addEntry(m.Items(), "t");
        e.SetToogle(toogle);
        e.SetChecked(checked);
        QList<bool> seen;
        TMenuCollectionItem *entrySeen = nullptr;
        m.OnCommand = [&](QObject *, TMenuCollectionItem *item, bool c, bool &done) {
            seen << c;
            entrySeen = item;
            done = true;
        };
        QMenuBar bar;
        m.BuildMenus(&bar);
        QAction *t = child(bar.actions().at(0), 0);
        for (int i = 0; i < 3; ++i) {
            t->trigger();
            QCOMPARE(t->isChecked(), reported.at(i));
        }
        QCOMPARE(seen, reported);
        QCOMPARE(entrySeen, &e);
    }

    void menuClickFindsTheEntry()
    {
        ScriptedPrompter prompter;
        TVrelMenuManager m;
        // "first" is entry 0 and "coded" is entry 1. RegisterItem makes command "1000" findable,
        // and a MenuIndex of -1 makes MenuClick look the entry up by Command.
        addEntry(m.Items(), "first");
        TMenuCollectionItem &coded = addEntry(m.Items(), "coded");
        coded.SetCommand("1000");
        m.RegisterItem(coded);
        TMenuCollectionItem *got = nullptr;
        int calls = 0;
        m.OnCommand = [&](QObject *, TMenuCollectionItem *item, bool, bool &) { got = item, ++calls; };
        TMenuItemAccess item(nullptr);
        item.SetMenuIndex(-1);
        item.SetCommand("1000");
        m.MenuClick(&item);
        QCOMPARE(got, &coded);
        item.SetCommand("9999"); // no such code: nothing happens
        m.MenuClick(&item);
        QCOMPARE(calls, 1);
        m.CommandExecute(&item);
        QCOMPARE(calls, 1);
        item.SetMenuIndex(0);
        m.CommandExecute(&item);
        QCOMPARE(got, m.FindByIndex(0));
        // With only two entries, index 5 raises EListError. With -1 and an empty command it raises
        // ERangeError, and a plain QAction or QObject raises EInvalidCast.
        item.SetMenuIndex(5);
        QVERIFY_THROWS_EXCEPTION(EListError, m.MenuClick(&item));
        item.SetMenuIndex(-1);
        item.SetCommand(QString());
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.MenuClick(&item));
        QAction plain;
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, m.MenuClick(&plain));
        QObject notAnItem;
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, m.WindowClick(&notAnItem));
        // A click whose handling fails reaches the error box, not the event loop.
        QMenuBar bar;
        m.BuildMenus(&bar);
        // After the build, entry 1 is deleted, so the built action for "coded" now points past the
        // single remaining entry. Its click raises inside the handler, and ScriptedPrompter
        // records the message the error box would show.
        m.Items().Delete(1);
        bar.actions().at(1)->trigger();
        QCOMPARE(prompter.Errors, QStringList{"List index out of bounds (1)"});
    }

    void rangeErrorsStopTheBuild_data()
    {
        QTest::addColumn<int>("permission");
        QTest::addColumn<int>("groupIndex");
        // The rows probe values just outside the accepted ranges: 0 to 65535 for a permission and
        // 0 to 255 for a group index. The build stops at "bad", keeps P and ok, and never builds
        // "never".
        QTest::newRow("permission 65536") << 65536 << 0;
        QTest::newRow("permission -1") << -1 << 0;
        QTest::newRow("group index 256") << 1 << 256;
        QTest::newRow("group index -1") << 1 << -1;
    }
    void rangeErrorsStopTheBuild()
    {
        QFETCH(int, permission);
        QFETCH(int, groupIndex);
        TVrelMenuManager m;
        addEntry(m.Items(), "P", 2);
        addEntry(m.Items(), "ok");
        TMenuCollectionItem &bad = addEntry(m.Items(), "bad", 0, permission);
        bad.SetGroupIndex(groupIndex);
        addEntry(m.Items(), "never");
        QMenuBar bar;
        QVERIFY_THROWS_EXCEPTION(ERangeError, m.BuildMenus(&bar));
        QCOMPARE(describe(bar.actions()), "P(ok)");
    }

    // What ListBuiltMenu tells is what BuildMenus builds, item by item, for
    // every level and mode and with short captions.
    void listingMatchesTheBuiltBar_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<bool>("shortCaptions");
        // Five levels, two modes and two caption forms give twenty rows.
        for (int level : {0, 1, 2, 3, 65535})
            for (bool hide : {true, false})
                for (bool shortCaptions : {false, true})
                    QTest::addRow("level %d, %s%s", level, hide ? "hide" : "disable",
                                  shortCaptions ? ", short" : "")
                        << level << hide << shortCaptions;
    }
    void listingMatchesTheBuiltBar()
    {
        QFETCH(int, level);
        QFETCH(bool, hide);
        QFETCH(bool, shortCaptions);
        TVrelMenuManager m;
        fillEveryKind(m.Items());
        m.SetLevel(quint16(level));
        m.SetHideMode(hide);
        m.SetShort(shortCaptions);
        compareListWithBar(m);
    }

    // A build that stops ends the listing at the same entry with the same
    // error, keeping the same items.
    void listingStopsWhereTheBuildStops_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("hide");
        for (bool hide : {true, false}) {
            const char *mode = hide ? "hide" : "disable";
            QTest::addRow("permission out of range, %s", mode) << "permission" << hide;
            QTest::addRow("group index out of range, %s", mode) << "group index" << hide;
            QTest::addRow("count past the end, %s", mode) << "count" << hide;
            QTest::addRow("insert at 0, %s", mode) << "insert at 0" << hide;
            QTest::addRow("insert at 1, %s", mode) << "insert at 1" << hide;
            QTest::addRow("insert at -1, %s", mode) << "insert at -1" << hide;
        }
    }
    void listingStopsWhereTheBuildStops()
    {
        QFETCH(QString, fault);
        QFETCH(bool, hide);
        TVrelMenuManager m;
        fillEveryKind(m.Items());
        m.SetHideMode(hide);
        m.SetLevel(3);
        if (fault == "permission") {
            m.Items().Items(7)->SetPermission(70000); // S2, below a nested submenu
        } else if (fault == "group index") {
            m.Items().Items(2)->SetGroupIndex(256); // r1
        } else if (fault == "count") {
            m.Items().Items(m.Items().Count() - 2)->SetCount(3); // D1
        } else {
            m.SetBuildMode(bmInsert);
            // The third word of the row name is the position. On the empty bar, 0 equals the
            // action count, while 1 and -1 lie outside it.
            m.SetPosition(fault.section(u' ', 2).toInt());
        }
        compareListWithBar(m);
    }

    void countPastTheEndKeepsWhatWasBuilt()
    {
        TVrelMenuManager m;
        // A counts two children but only A1 follows, so the build reads entry 3 of the three
        // (indices 0 to 2) and raises. B and A(A1) are built before the error and stay.
        addEntry(m.Items(), "B");
        addEntry(m.Items(), "A", 2);
        addEntry(m.Items(), "A1");
        QMenuBar bar;
        QTreeWidget tree;
        try {
            m.BuildMenus(&bar);
            QFAIL("no error");
        } catch (const EListError &e) {
            QCOMPARE(e.Message(), "List index out of bounds (3)");
        }
        QCOMPARE(describe(bar.actions()), "B,A(A1)");
        QVERIFY_THROWS_EXCEPTION(EListError, m.BuildMenus(&tree, true));
        QCOMPARE(describe(tree), "B,A(A1)");
        // Updates are expected to be back on even though the tree build ended with an exception.
        QVERIFY(tree.updatesEnabled());
    }

    void windowCommandsInPlaceOfTheLeaf()
    {
        TVrelMenuManager m;
        // W counts three children: W1, the msWindows entry and W2. In place of the msWindows entry
        // come cascade, horizontal tile, vertical tile, a line, the close-all item (captioned by
        // SetWindowCloseAll) and another line.
        addEntry(m.Items(), "W", 3);
        addEntry(m.Items(), "W1");
        addEntry(m.Items(), "windows").SetMenuStyle(msWindows);
        addEntry(m.Items(), "W2");
        m.SetWindowCloseAll("close all");
        QMainWindow form;
        auto *area = new QMdiArea;
        form.setCentralWidget(area);
        area->addSubWindow(new QWidget)->setWindowTitle("first");
        area->addSubWindow(new QWidget)->setWindowTitle("second");
        m.SetForm(&form);
        QMenuBar bar;
        m.BuildMenus(&bar);
        QAction *w = bar.actions().at(0);
        const QString six = m.WindowCascade() + u',' + m.WindowTileHorz() + u',' + m.WindowTileVert()
                            + QStringLiteral(",-,close all,-");
        QCOMPARE(describe(w->menu()->actions()), "W1," + six + ",W2");
        const QList<QAction *> items = w->menu()->actions();
        // The four window commands carry tags 0 to 3, and the line at position 4 has no handler.
        // Window commands are plain actions, not TMenuItemAccess.
        QCOMPARE(MenuItemTag(items.at(1)), 0);
        QCOMPARE(MenuItemTag(items.at(2)), 1);
        QCOMPARE(MenuItemTag(items.at(3)), 2);
        QCOMPARE(MenuItemTag(items.at(5)), 3);
        QCOMPARE(ClickHandlerOf(items.at(5)), TClickHandler::WindowClick);
        QCOMPARE(ClickHandlerOf(items.at(4)), TClickHandler::None);
        QVERIFY(!qobject_cast<TMenuItemAccess *>(items.at(1)));
        // The open child windows follow all of W's items, anew each time it opens.
        for (int i = 0; i < 2; ++i) {
            // Each opening lists the child windows after W's items as "&n title". Opening twice
            // gives the same list, so the previous list is replaced rather than added to, and it
            // is renumbered after a window closes.
            emit w->menu()->aboutToShow();
            QCOMPARE(describe(w->menu()->actions()),
                     "W1," + six + ",W2,&1 first,&2 second");
        }
        area->subWindowList().at(0)->close();
        emit w->menu()->aboutToShow();
        QCOMPARE(describe(w->menu()->actions()), "W1," + six + ",W2,&1 second");
    }

    // A click whose handling fails, with a library error or any other, ends
    // in the standard error box for either kind of item, never in the event loop.
    void failingClickReachesTheErrorBox_data()
    {
        QTest::addColumn<bool>("windowCommand");
        QTest::addColumn<bool>("libraryError");
        QTest::newRow("command, library error") << false << true;
        QTest::newRow("command, other error") << false << false;
        QTest::newRow("window command, library error") << true << true;
        QTest::newRow("window command, other error") << true << false;
    }
    void failingClickReachesTheErrorBox()
    {
        QFETCH(bool, windowCommand);
        QFETCH(bool, libraryError);
        ScriptedPrompter prompter;
        // Throws either the library's error type or a standard exception. Either way, exactly one
        // message must reach the prompter.
        const auto fail = [libraryError] {
            if (libraryError)
                throw EVrelError(u"library failure"_qs);
            throw std::runtime_error("other failure");
        };
        TFailingWindowClicks m;
        m.Fail = fail;
        m.OnCommand = [&](QObject *, TMenuCollectionItem *, bool, bool &) { fail(); };
        addEntry(m.Items(), "command");
        addEntry(m.Items(), "W", 1);
        addEntry(m.Items(), "windows").SetMenuStyle(msWindows);
        QMenuBar bar;
        m.BuildMenus(&bar);
        // The first item of W's menu is cascade, which goes to the overridden WindowClick and from
        // there to Fail.
        QAction *clicked = windowCommand ? bar.actions().at(1)->menu()->actions().at(0) : bar.actions().at(0);
        clicked->trigger();
        QCOMPARE(prompter.Errors, QStringList{libraryError ? u"library failure"_qs : u"other failure"_qs});
    }

    void windowCommandsWithoutAForm()
    {
        TVrelMenuManager m;
        addEntry(m.Items(), "W", 1);
        addEntry(m.Items(), "windows").SetMenuStyle(msWindows);
        QMenuBar bar;
        m.BuildMenus(&bar);
        QMenu *menu = bar.actions().at(0)->menu();
        // Without a form the six commands are still built, opening the menu adds no child windows,
        // and cascade does nothing and raises nothing.
        QCOMPARE(menu->actions().size(), 6);
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 6);
        menu->actions().at(0)->trigger(); // cascade with no window: nothing happens
    }

    void windowClickArrangesChildWindows_data()
    {
        QTest::addColumn<int>("tag");
        QTest::newRow("cascade") << 0;
        QTest::newRow("horizontal tiling: one above another") << 1;
        QTest::newRow("vertical tiling: side by side") << 2;
        QTest::newRow("close all") << 3;
        QTest::newRow("unknown tag") << 9;
    }
    void windowClickArrangesChildWindows()
    {
        QFETCH(int, tag);
        TVrelMenuManager m;
        QMainWindow form;
        auto *area = new QMdiArea;
        form.setCentralWidget(area);
        // Both child windows start at (10,10,100,100). The form is shown and exposed so the area
        // has a real viewport for the layout checks below. Tag 9 matches no command and must leave
        // both windows as they were.
        form.resize(800, 600);
        QList<QMdiSubWindow *> windows;
        for (int i = 0; i < 2; ++i) {
            windows << area->addSubWindow(new QWidget);
            windows.last()->setGeometry(10, 10, 100, 100);
        }
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        m.SetForm(&form);
        QAction command;
        command.setData(tag);
        m.WindowClick(&command);
        const QRect a = windows.at(0)->geometry();
        const QRect b = windows.at(1)->geometry();
        const QRect whole = area->viewport()->rect();
        switch (tag) {
        case 0: {
            // The window in front (the active one, opened last) leaves the
            // other's title bar in sight.
            const int titleBar = windows.at(0)->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.at(0));
            QCOMPARE(area->activeSubWindow(), windows.at(1));
            QVERIFY(b.x() > a.x());
            QVERIFY2(b.y() - a.y() >= titleBar, qPrintable(QStringLiteral("%1 %2").arg(b.y() - a.y()).arg(titleBar)));
            QCOMPARE(b.size(), QSize(100, 100));
            break;
        }
        case 1:
            QCOMPARE(a.x(), b.x());
            QCOMPARE(a.height() + b.height(), whole.height());
            QCOMPARE(a.width(), whole.width());
            QCOMPARE(b.y(), a.bottom() + 1);
            break;
        case 2:
            QCOMPARE(a.y(), b.y());
            QCOMPARE(a.width() + b.width(), whole.width());
            QCOMPARE(a.height(), whole.height());
            QCOMPARE(b.x(), a.right() + 1);
            break;
        case 3:
            // QTRY_VERIFY retries until the list of child windows is empty.
            QTRY_VERIFY(area->subWindowList().isEmpty());
            break;
        default:
            QCOMPARE(a, QRect(10, 10, 100, 100));
            QCOMPARE(b, QRect(10, 10, 100, 100));
        }
    }

    // A built node keeps its entry itself; any other node keeps the entry
    // SetNodeEntry gives it in its data. No node has no entry.
    void nodesReferToTheirEntries()
    {
        TVrelMenuManager m;
        addEntry(m.Items(), "A");
        addEntry(m.Items(), "B");
        QTreeWidget tree;
        m.BuildMenus(&tree, true);
        QTreeWidgetItem *built = tree.topLevelItem(0);
        // A built node is a TMenuTreeNode of kType and holds its entry itself. SetNodeEntry on it
        // changes that entry and leaves the UserRole data unset.
        QCOMPARE(built->type(), TMenuTreeNode::kType);
        QCOMPARE(NodeEntry(built), m.FindByIndex(0));
        SetNodeEntry(built, m.FindByIndex(1));
        QCOMPARE(static_cast<TMenuTreeNode *>(built)->Entry(), m.FindByIndex(1));
        QVERIFY(!built->data(0, Qt::UserRole).isValid());

        QTreeWidgetItem plain;
        QCOMPARE(NodeEntry(&plain), nullptr);
        SetNodeEntry(&plain, m.FindByIndex(0));
        QCOMPARE(NodeEntry(&plain), m.FindByIndex(0));
        QCOMPARE(NodeEntry(nullptr), nullptr);
        // A copy the tree makes of a built node is a plain node without an entry.
        std::unique_ptr<QTreeWidgetItem> copy(built->clone());
        QCOMPARE(NodeEntry(copy.get()), nullptr);
    }

    void treeLeavesOutUnsearchableSubtrees()
    {
        TVrelMenuManager m;
        // X has Search off. With false as the second argument, X and its child are skipped. The
        // "old" node is also gone afterwards, so each build starts from an empty tree.
        addEntry(m.Items(), "X", 1).SetSearch(false);
        addEntry(m.Items(), "X1");
        addEntry(m.Items(), "Y");
        QTreeWidget tree;
        tree.addTopLevelItem(new QTreeWidgetItem(QStringList{"old"}));
        m.BuildMenus(&tree, false);
        QCOMPARE(describe(tree), "Y");
        QCOMPARE(NodeEntry(tree.topLevelItem(0)), m.FindByIndex(2));
        m.BuildMenus(&tree, true);
        QCOMPARE(describe(tree), "X(X1),Y");
    }

    void treeTakesEveryEntryAsAPlainNode()
    {
        TVrelMenuManager m;
        // Every entry becomes a plain node in the tree: the NoAdd entry, the line, the hidden one,
        // msWindows and the ungranted one. The padded caption is expected with its spaces, tab and
        // carriage return trimmed.
        addEntry(m.Items(), " \t[1000] padded \r", 3).SetNoAdd(true);
        addEntry(m.Items(), "-");
        addEntry(m.Items(), "hidden").SetHidden(true);
        addEntry(m.Items(), "win").SetMenuStyle(msWindows);
        addEntry(m.Items(), "locked", 0, 0);
        m.SetLevel(quint16(0));
        QTreeWidget tree;
        m.BuildMenus(&tree, true);
        QCOMPARE(describe(tree), "[1000] padded(-,hidden,win),locked");
    }

    void deepTreesDoNotRecurse()
    {
        TVrelMenuManager m;
        // Each entry has exactly one child, giving a chain 20000 levels deep. The walk below
        // checks that every level was built.
        constexpr int kDepth = 20000;
        for (int i = 0; i < kDepth; ++i)
            addEntry(m.Items(), QString::number(i), i + 1 < kDepth ? 1 : 0);
        QTreeWidget tree;
        m.BuildMenus(&tree, true);
        const QTreeWidgetItem *node = tree.topLevelItem(0);
        int depth = 1;
        while (node->childCount()) {
            node = node->child(0);
            ++depth;
        }
        QCOMPARE(depth, kDepth);
        QCOMPARE(node->text(0), QString::number(kDepth - 1));
    }

    void nullTargetsDoNothing()
    {
        TVrelMenuManager m;
        fillABC(m.Items());
        // A null bar or tree makes BuildMenus return without building or raising.
        m.BuildMenus(static_cast<QMenuBar *>(nullptr));
        m.BuildMenus(static_cast<QTreeWidget *>(nullptr), true);
    }

    void buildingTwiceAddsTwice()
    {
        TVrelMenuManager m;
        addEntry(m.Items(), "B");
        QMenuBar bar;
        // A second build appends to the bar rather than replacing what is there.
        m.BuildMenus(&bar);
        m.BuildMenus(&bar);
        QCOMPARE(describe(bar.actions()), "B,B");
    }

    void shortCutText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("shortCut");
        QTest::addColumn<QString>("back"); // text form of the shortcut
        QTest::newRow("function key") << "F1" << QKeySequence(Qt::Key_F1) << "F1";
        QTest::newRow("ctrl") << "Ctrl+F12" << QKeySequence(Qt::CTRL | Qt::Key_F12) << "Ctrl+F12";
        // The order of modifiers in the text does not matter when reading. The text form always
        // writes them as Shift, Ctrl, Alt, and the letter case of the input is ignored.
        QTest::newRow("all modifiers in their order")
            << "Alt+Shift+Ctrl+Del" << QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_Delete)
            << "Shift+Ctrl+Alt+Del";
        QTest::newRow("letter case") << "ctrl+a" << QKeySequence(Qt::CTRL | Qt::Key_A) << "Ctrl+A";
        QTest::newRow("digit") << "Alt+0" << QKeySequence(Qt::ALT | Qt::Key_0) << "Alt+0";
        const struct {
            const char *name;
            Qt::Key key;
        } named[] = {{"BkSp", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},    {"Enter", Qt::Key_Return},
                     {"Esc", Qt::Key_Escape},     {"Space", Qt::Key_Space}, {"PgUp", Qt::Key_PageUp},
                     {"PgDn", Qt::Key_PageDown},  {"End", Qt::Key_End},     {"Home", Qt::Key_Home},
                     {"Left", Qt::Key_Left},      {"Up", Qt::Key_Up},       {"Right", Qt::Key_Right},
                     {"Down", Qt::Key_Down},      {"Ins", Qt::Key_Insert},  {"Del", Qt::Key_Delete}};
        for (const auto &n : named)
            QTest::newRow(n.name) << QStringLiteral("Shift+") + n.name << QKeySequence(Qt::SHIFT | n.key)
                                  << QStringLiteral("Shift+") + n.name;
        // Each text here is unrecognised and gives an empty sequence, which converts back to an
        // empty text.
        for (const char *bad : {"", "Bogus", "Ctrl+", "F25", "F01", "F0", "Ctrl+AB", " F1"})
            QTest::newRow(qPrintable(QStringLiteral("unrecognised '%1'").arg(bad)))
                << bad << QKeySequence() << "";
    }
    void shortCutText()
    {
        QFETCH(QString, text);
        QFETCH(QKeySequence, shortCut);
        QFETCH(QString, back);
        QCOMPARE(TextToShortCut(text), shortCut);
        QCOMPARE(ShortCutToText(shortCut), back);
    }
};

// QTEST_MAIN rather than the GUI-less form, because menus, trees and MDI windows need a
// QApplication.
QTEST_MAIN(TestMenuBuild)
#include "tst_menubuild.moc"
