// What a menu bar built for a user level makes of each entry, why an entry is
// out of reach, and which user groups can reach it through its ancestors.
#include "DottedMenu.h"
#include "vrelVisibility.h"

#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <vector>

Q_DECLARE_METATYPE(TMenuItemCause)

namespace {
// The path from the top-level ancestor down to the entry with this caption.
std::vector<const TMenuCollectionItem *> pathTo(const TMenuCollection &items, const QString &caption)
{
    std::vector<std::vector<const TMenuCollectionItem *>> paths;
    ReadMenuTree<int>(items, [&](int parent, TMenuCollectionItem &entry) {
        std::vector<const TMenuCollectionItem *> path;
        if (parent > 0)
            path = paths[size_t(parent - 1)];
        path.push_back(&entry);
        paths.push_back(std::move(path));
        return int(paths.size());
    });
    for (const auto &path : paths)
        if (path.back()->Caption() == caption)
            return path;
    return {};
}

// The definitions the tests share: entries that differ by user group, with
// each flag that keeps an entry out of reach.
const char *const kByGroup = "A/3 .A1/1 .A2/2 ..A21/3 ..A22/1 .A3/1d .A4/3h B/2 .B1/3 C/1n .C1/1 D/1h .D1/1 E/2";
} // namespace

class TestVisibility : public QObject {
    Q_OBJECT
private slots:
    void whyAnEntryIsOutOfReach_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<TMenuItemCause>("cause");
        QTest::addColumn<QString>("culprit");
        const QString d = QString::fromLatin1(kByGroup);
        QTest::newRow("granted leaf") << d << 1 << true << "A1" << icNone << "";
        QTest::newRow("own permission, hide") << d << 1 << true << "A2" << icNotGranted << "A2";
        QTest::newRow("ancestor not granted, hide") << d << 1 << true << "A22" << icNotGranted << "A2";
        QTest::newRow("ancestor not granted, disable: nested submenus stay open") << d << 1 << false << "A22" << icNone << "";
        QTest::newRow("top-level ancestor not granted, disable") << d << 1 << false << "B1" << icNotGranted << "B";
        QTest::newRow("own permission, disable") << d << 1 << false << "A21" << icNone << "";
        QTest::newRow("leaf not granted, disable") << d << 2 << false << "A1" << icNotGranted << "A1";
        QTest::newRow("Enabled off, hide") << d << 1 << true << "A3" << icDisabled << "A3";
        QTest::newRow("Enabled off counts for nothing in disable mode") << d << 1 << false << "A3" << icNone << "";
        QTest::newRow("Hidden leaf") << d << 1 << true << "A4" << icHidden << "A4";
        QTest::newRow("Hidden leaf, disable") << d << 1 << false << "A4" << icHidden << "A4";
        QTest::newRow("NoAdd top-level entry") << d << 1 << true << "C1" << icNoAdd << "C";
        QTest::newRow("NoAdd, disable") << d << 1 << false << "C" << icNoAdd << "C";
        QTest::newRow("Hidden top-level submenu, hide") << d << 1 << true << "D1" << icHidden << "D";
        QTest::newRow("Hidden top-level submenu is shown in disable mode") << d << 1 << false << "D1" << icNone << "";
        QTest::newRow("level 0 sees nothing") << d << 0 << true << "A" << icNotGranted << "A";
        QTest::newRow("permission 0") << u"A/0"_qs << 65535 << true << "A" << icNotGranted << "A";
        QTest::newRow("permission out of range") << u"A/3 .A1/70000"_qs << 1 << true << "A1" << icBadPermission << "A1";
    }

    void whyAnEntryIsOutOfReach()
    {
        QFETCH(QString, definition);
        QFETCH(int, level);
        QFETCH(bool, hide);
        QFETCH(QString, entry);
        QFETCH(TMenuItemCause, cause);
        QFETCH(QString, culprit);
        TMenuCollection items;
        fillDotted(items, definition);
        const auto path = pathTo(items, entry);
        QVERIFY(!path.empty());
        const TEntryVisibility v = EntryVisibility(path, quint16(level), hide);
        QCOMPARE(v.Cause, cause);
        QCOMPARE(v.Culprit < 0 ? QString() : path[size_t(v.Culprit)]->Caption(), culprit);
    }

    // The explanation and the menu bar agree for every entry: an entry is in
    // reach exactly when its item and every ancestor's item are in the built
    // bar, shown and usable.
    void explanationAgreesWithTheBuiltMenu_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("hide");
        for (int level : {0, 1, 2, 3, 65535})
            for (bool hide : {true, false})
                QTest::addRow("level %d %s", level, hide ? "hide" : "disable") << level << hide;
    }

    void explanationAgreesWithTheBuiltMenu()
    {
        QFETCH(int, level);
        QFETCH(bool, hide);
        TVrelMenuManager manager;
        fillDotted(manager.Items(), QString::fromLatin1(kByGroup));
        manager.SetLevel(quint16(level));
        manager.SetHideMode(hide);
        QHash<const TMenuCollectionItem *, QAction *> itemOf;
        QHash<const QAction *, QAction *> parentOf;
        manager.OnBuildItem = [&](QAction *item, TMenuCollectionItem *entry) { itemOf.insert(entry, item); };
        QMenuBar bar;
        manager.BuildMenus(&bar);
        const QList<QAction *> tops = bar.actions();
        std::vector<QAction *> pending(tops.begin(), tops.end());
        while (!pending.empty()) {
            QAction *a = pending.back();
            pending.pop_back();
            if (a->menu())
                for (QAction *child : a->menu()->actions()) {
                    parentOf.insert(child, a);
                    pending.push_back(child);
                }
        }
        int reachable = 0;
        for (qsizetype i = 0; i < manager.Items().Count(); ++i) {
            const TMenuCollectionItem *entry = manager.Items().Items(i);
            const auto path = pathTo(manager.Items(), entry->Caption());
            bool inBar = true;
            for (const TMenuCollectionItem *step : path) {
                const QAction *a = itemOf.value(step);
                inBar = inBar && a && a->isVisible() && a->isEnabled();
            }
            // Every item of a path hangs below the one before it.
            if (const QAction *a = itemOf.value(entry); a && path.size() > 1)
                QCOMPARE(parentOf.value(a), itemOf.value(path[path.size() - 2]));
            QVERIFY2(inBar == (EntryVisibility(path, quint16(level), hide).Cause == icNone),
                     qPrintable(entry->Caption()));
            reachable += inBar;
        }
        QVERIFY(level == 0 || reachable > 0);
    }

    void reachOfEveryEntry_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<QList<int>>("reach");
        QTest::newRow("flat") << u"A/3 B/0 C/65535"_qs << QList<int>{3, 0, 65535};
        QTest::newRow("ancestors narrow") << u"A/3 .A1/6 ..A11/7 .A2/4 B/1"_qs << QList<int>{3, 2, 2, 0, 1};
        QTest::newRow("parent hidden from the only group") << u"A/1 .A1/2 ..A11/2"_qs << QList<int>{1, 0, 0};
        QTest::newRow("bits above the sixteenth count for nothing") << u"A/65536 .A1/1"_qs << QList<int>{0, 0};
    }

    void reachOfEveryEntry()
    {
        QFETCH(QString, definition);
        QFETCH(QList<int>, reach);
        TMenuCollection items;
        fillDotted(items, definition);
        const std::vector<quint16> masks = ReachMasks(items);
        QCOMPARE(QList<int>(masks.begin(), masks.end()), reach);
        for (qsizetype i = 0; i < items.Count(); ++i)
            QCOMPARE(int(ReachMask(pathTo(items, items.Items(i)->Caption()))), reach[i]);
    }

    void reachOfADamagedListRaisesTheListError()
    {
        TMenuCollection items;
        fillDotted(items, u"A/1 .A1/1"_qs);
        items.Items(1)->SetCount(2);
        QVERIFY_THROWS_EXCEPTION(EListError, ReachMasks(items));
    }
};

QTEST_MAIN(TestVisibility)
#include "tst_visibility.moc"
