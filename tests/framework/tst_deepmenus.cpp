// Menu trees and menu bars built from a definition nested a hundred thousand
// levels deep are built and freed again without overflowing the stack.
#include "MenuFixture.h"
#include "vrelMenu.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {
void fillChain(TMenuCollection &items, int depth)
{
    for (int i = 0; i < depth; ++i)
        addEntry(items, QStringLiteral("c%1").arg(i), i + 1 < depth ? 1 : 0);
}
} // namespace

class TestDeepMenus : public QObject {
    Q_OBJECT
private slots:
    // The tree view is built deep, then built again over (another definition)
    // or cleared before the view goes.
    void deepTreeViewIsFreed_data()
    {
        QTest::addColumn<bool>("buildAgain");
        QTest::newRow("cleared") << false;
        QTest::newRow("built over") << true;
    }
    void deepTreeViewIsFreed()
    {
        QFETCH(bool, buildAgain);
        TVrelMenuManager m;
        fillChain(m.Items(), 150000);
        auto view = std::make_unique<QTreeWidget>();
        m.BuildMenus(view.get(), true);
        QTreeWidgetItem *node = view->topLevelItem(0);
        int depth = 0;
        for (; node; node = node->childCount() ? node->child(0) : nullptr)
            ++depth;
        QCOMPARE(depth, 150000);
        if (buildAgain) {
            m.Items().Clear();
            addEntry(m.Items(), u"A"_qs);
            m.BuildMenus(view.get(), true);
            QCOMPARE(view->topLevelItemCount(), 1);
            QCOMPARE(view->topLevelItem(0)->childCount(), 0);
        } else {
            ClearTreeNodes(*view);
            QCOMPARE(view->topLevelItemCount(), 0);
        }
        view.reset();
    }

    // The host's menu bar: one submenu per level, all freed with the window.
    void deepMenuBarIsFreedWithItsWindow()
    {
        TVrelMenuManager m;
        fillChain(m.Items(), 20000);
        auto window = std::make_unique<QMainWindow>();
        m.SetForm(window.get());
        m.BuildMenus(window->menuBar());
        QCOMPARE(window->menuBar()->actions().size(), 1);
        window.reset();
        m.Clear();
    }
};

QTEST_MAIN(TestDeepMenus)
#include "tst_deepmenus.moc"
