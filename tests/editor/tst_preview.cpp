// The preview pane: the menu bar built from the document for a chosen user
// level, following every edit and undo; choosing in it selects in the tree;
// why the selected entry is or is not shown; the reach in the property dialog.
#include "DottedMenu.h"
#include "EditMenuItem.h"
#include "EditorWindow.h"
#include "Global.h"
#include "Preview.h"
#include "vrelFramework.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

namespace {
// The built menu as the pane shows it: captions, "!" for a row that cannot be
// chosen, a submenu's rows in brackets.
QString paneOutline(const QAbstractItemModel &rows, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int i = 0; i < rows.rowCount(parent); ++i) {
        const QModelIndex row = rows.index(i, 0, parent);
        QString part = row.data().toString();
        if (row.data(Qt::ForegroundRole).isValid())
            part += u'!';
        if (rows.rowCount(row) > 0)
            part += u'(' + paneOutline(rows, row) + u')';
        parts << part;
    }
    return parts.join(u',');
}

// Sales and Admin differ by group: group 1 (bit 0) sells, group 2 (bit 1)
// administers; Help is for both, with one hidden and one disabled entry.
const char *const kDefinition =
    "Sales/1 .Orders/1 ..New/1 ..Refund/2 .Report/3 Admin/2 .Users/2 Help/3 .About/3 .Debug/3h .Old/3d";
} // namespace

class TestPreview : public QObject {
    Q_OBJECT

    TVrelFramework FFramework;
    EditorWindowFixture F;

    void open(const char *definition = kDefinition)
    {
        TMenuCollection items;
        fillDotted(items, QString::fromUtf8(definition));
        const QString file = F.path(u"groups.dat"_qs);
        writeMenuFile(items, file);
        QVERIFY(F.Main->OpenMenuFile(file));
        F.Main->TreeList->expandAll();
    }

    TPreviewPane &pane() { return *F.Main->Preview; }

    void showPane()
    {
        if (!pane().isVisible())
            F.Main->actGroupView->trigger();
        QVERIFY(pane().isVisible());
    }

    // What the pane shows once the event loop has had its turn.
    QString shown()
    {
        QCoreApplication::processEvents();
        return paneOutline(*pane().tvMenu->model());
    }

private slots:
    void initTestCase()
    {
        SetSettingsFileName(F.path(u"Brenvik.INI"_qs));
        LoadSettings();
        UserGroupNames[0] = u"영업"_qs;
        UserGroupNames[1] = u"관리"_qs;
    }
    void init() { QVERIFY(F.start()); }
    void cleanup() { F.stop(); }

    void menuForALevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("menu");
        QTest::newRow("group 1, hide") << 1 << true << u"Sales(Orders(New),Report),Help(About,Old!)"_qs;
        QTest::newRow("group 2, hide") << 2 << true << u"Admin(Users),Help(About,Old!)"_qs;
        QTest::newRow("group 1, disable") << 1 << false
                                          << u"Sales(Orders(New,Refund!),Report),Admin!(Users!),Help(About,Old)"_qs;
        QTest::newRow("both groups, hide") << 3 << true << u"Sales(Orders(New,Refund),Report),Admin(Users),Help(About,Old!)"_qs;
        QTest::newRow("no group, hide") << 0 << true << u""_qs;
        QTest::newRow("no group, disable") << 0 << false
                                           << u"Sales!(Orders!(New!,Refund!),Report!),Admin!(Users!),Help!(About!,Old!)"_qs;
    }

    // A menu whose entries the level leaves out or hides shows its lines only
    // between shown items: none at either end, none doubled. In the disable
    // mode the menu is shown as written.
    void separatorsOnlyBetweenShownItems_data()
    {
        QTest::addColumn<QString>("definition");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("menu");
        const QString line = u"──────────"_qs;
        QTest::newRow("between shown items") << u"M/3 .a/1 .-/3 .b/1"_qs << 1 << true << u"M(a,%1,b)"_qs.arg(line);
        QTest::newRow("last item left out") << u"M/3 .a/1 .-/3 .b/2"_qs << 1 << true << u"M(a)"_qs;
        QTest::newRow("first item left out") << u"M/3 .a/2 .-/3 .b/1"_qs << 1 << true << u"M(b)"_qs;
        QTest::newRow("last item hidden") << u"M/3 .a/1 .-/3 .b/1h"_qs << 1 << true << u"M(a)"_qs;
        QTest::newRow("doubled by a left-out item") << u"M/3 .a/1 .-/3 .b/2 .-/3 .c/1"_qs << 1 << true
                                                    << u"M(a,%1,c)"_qs.arg(line);
        QTest::newRow("in a submenu") << u"M/3 .S/3 ..-/3 ..s/1 ..-/3 .c/1"_qs << 1 << true << u"M(S(s),c)"_qs;
        QTest::newRow("disable mode as written") << u"M/3 .a/1 .-/3 .b/2"_qs << 1 << false
                                                 << u"M(a,%1,b!)"_qs.arg(line);
    }
    void separatorsOnlyBetweenShownItems()
    {
        QFETCH(QString, definition);
        QFETCH(int, level);
        QFETCH(bool, hide);
        QFETCH(QString, menu);
        open(definition.toUtf8().constData());
        showPane();
        pane().SetLevel(quint16(level));
        pane().SetHideMode(hide);
        QCOMPARE(shown(), menu);
    }

    void menuForALevel()
    {
        QFETCH(int, level);
        QFETCH(bool, hide);
        QFETCH(QString, menu);
        open();
        showPane();
        pane().SetLevel(quint16(level));
        pane().SetHideMode(hide);
        QCOMPARE(shown(), menu);
    }

    // Each row has room above and below its line: the editor's font fills
    // the whole line, and rows of its height alone join their brackets.
    void rowsLeaveRoomAroundTheirText()
    {
        open();
        showPane();
        shown();
        QTreeView *tree = pane().tvMenu;
        const QRect first = tree->visualRect(tree->model()->index(0, 0));
        QVERIFY2(first.height() > tree->fontMetrics().height(), qPrintable(QString::number(first.height())));
    }

    void toolbarButtonAndViewMenuShowAndHideThePane()
    {
        open();
        auto *button = F.Main->findChild<QToolButton *>(u"tbGroupView"_qs);
        // The button's picture is its own: the magnifier belongs to 미리보기.
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->icon().cacheKey() != F.Main->actPreView->icon().cacheKey());
        button->click();
        QVERIFY(pane().isVisible());
        QCOMPARE(pane().windowTitle(), F.Main->actGroupView->text());
        QVERIFY(button->isChecked());
        QVERIFY(F.Main->dockWidgetArea(&pane()) == Qt::RightDockWidgetArea);
        QCOMPARE(shown(), u"Sales(Orders(New,Refund),Report),Admin(Users),Help(About,Old!)"_qs);
        F.Main->findChild<QAction *>(u"mnuGroupView"_qs)->trigger();
        QVERIFY(!pane().isVisible());
        QVERIFY(!button->isChecked());
        // Nothing was saved or asked on the way.
        QCOMPARE(F.Prompter->SaveDialogs, 0);
        QVERIFY(F.Main->CurrentFile.endsWith(u"groups.dat"_qs));
    }

    void levelTickedByGroupNames()
    {
        open();
        showPane();
        const auto &groups = pane().cbGroups;
        QCOMPARE(groups[0]->text(), u"영업"_qs);
        QCOMPARE(groups[1]->text(), u"관리"_qs);
        for (size_t i = 0; i < groups.size(); ++i)
            groups[i]->setChecked(i == 1);
        QCOMPARE(pane().eLevel->value(), 2);
        QCOMPARE(shown(), u"Admin(Users),Help(About,Old!)"_qs);
        // Ticking by the keyboard, as a user does.
        groups[0]->setFocus();
        QTest::keyClick(groups[0], Qt::Key_Space);
        QCOMPARE(pane().eLevel->value(), 3);
        // A typed number ticks its groups.
        pane().eLevel->setValue(1);
        QVERIFY(groups[0]->isChecked());
        QVERIFY(!groups[1]->isChecked());
        QCOMPARE(shown(), u"Sales(Orders(New),Report),Help(About,Old!)"_qs);
    }

    void followsEditsAndUndo()
    {
        open();
        showPane();
        pane().SetLevel(1);
        const QString before = u"Sales(Orders(New),Report),Help(About,Old!)"_qs;
        QCOMPARE(shown(), before);
        // Refund is given to group 1 in the property dialog.
        QVERIFY(F.select(u"Refund"_qs));
        F.Main->EditMenuItem = [](TMenuCollectionItem &item, bool &) {
            item.SetPermission(1);
            return true;
        };
        F.Main->actEdit->trigger();
        QCOMPARE(shown(), u"Sales(Orders(New,Refund),Report),Help(About,Old!)"_qs);
        F.Main->actUndo->trigger();
        QCOMPARE(shown(), before);
        F.Main->actRedo->trigger();
        QCOMPARE(shown(), u"Sales(Orders(New,Refund),Report),Help(About,Old!)"_qs);
        // A deleted subtree leaves the menu; its undo brings it back.
        QVERIFY(F.select(u"Orders"_qs));
        F.Prompter->Answers.enqueue(QMessageBox::Ok);
        F.Main->actDelete->trigger();
        QCOMPARE(shown(), u"Sales(Report),Help(About,Old!)"_qs);
        F.Main->actUndo->trigger();
        QCOMPARE(shown(), u"Sales(Orders(New,Refund),Report),Help(About,Old!)"_qs);
    }

    void buildsOnlyWhileShown()
    {
        open();
        QCoreApplication::processEvents();
        QCOMPARE(pane().tvMenu->model()->rowCount(), 0);
        showPane();
        QCOMPARE(shown(), u"Sales(Orders(New,Refund),Report),Admin(Users),Help(About,Old!)"_qs);
        // Hidden again, a change waits for the next showing.
        F.Main->actGroupView->trigger();
        F.Main->actNew->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(pane().tvMenu->model()->rowCount(), 3);
        showPane();
        QCOMPARE(shown(), QString());
    }

    void choosingInThePaneSelectsInTheTree()
    {
        open();
        F.Main->TreeList->collapseAll();
        showPane();
        QCOMPARE(shown(), u"Sales(Orders(New,Refund),Report),Admin(Users),Help(About,Old!)"_qs);
        QTreeView &menu = *pane().tvMenu;
        const QModelIndexList rows =
            menu.model()->match(menu.model()->index(0, 0), Qt::DisplayRole, u"Refund"_qs, -1,
                                Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(rows.size(), 1);
        menu.scrollTo(rows.first());
        QTest::mouseClick(menu.viewport(), Qt::LeftButton, {}, menu.visualRect(rows.first()).center());
        QCOMPARE(F.selectedText(), u"Refund"_qs);
        QVERIFY(F.node(u"Orders"_qs)->isExpanded());
        // Selecting in the tree marks the entry's row in the pane.
        QVERIFY(F.select(u"Users"_qs));
        QCOMPARE(menu.currentIndex().data().toString(), u"Users"_qs);
    }

    void whyNotShown_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("why");
        QTest::newRow("shown") << 1 << true << "New" << u"'New'은(는) 레벨 1에서 보이고 선택할 수 있습니다."_qs;
        QTest::newRow("own permission names its groups")
            << 1 << true << "Refund"
            << u"'Refund'은(는) 레벨 1에서 보이지 않습니다. 이 레벨에 없는 그룹의 메뉴입니다: 권한이 허용하는 그룹은 관리입니다."_qs;
        QTest::newRow("own permission, disable mode")
            << 1 << false << "Refund"
            << u"'Refund'은(는) 레벨 1에서 보이지만 선택할 수 없습니다. 이 레벨에 없는 그룹의 메뉴입니다: 권한이 허용하는 그룹은 관리입니다."_qs;
        QTest::newRow("ancestor hidden from the level")
            << 1 << true << "Users"
            << u"'Users'은(는) 레벨 1에서 닿을 수 없습니다. 최상위 메뉴 'Admin'이(가) 이 레벨에서 숨겨집니다: 그 권한이 허용하는 그룹은 관리입니다."_qs;
        QTest::newRow("Hidden")
            << 3 << true << "Debug" << u"'Debug'은(는) 레벨 3에서 보이지 않습니다. 이 메뉴에 Hidden이 켜져 있습니다."_qs;
        QTest::newRow("Enabled off")
            << 3 << true << "Old" << u"'Old'은(는) 레벨 3에서 보이지만 선택할 수 없습니다. 이 메뉴의 Enabled가 꺼져 있습니다."_qs;
        QTest::newRow("NoAdd top-level entry")
            << 3 << true << "About"
            << u"'About'은(는) 레벨 3에서 닿을 수 없습니다. 최상위 메뉴 'Help'에 NoAdd가 설정되어 그 아래 전체가 메뉴 막대에 들어가지 않습니다."_qs;
        QTest::newRow("permission 0")
            << 65535 << true << "Report" << u"'Report'은(는) 레벨 65535에서 보이지 않습니다. 이 레벨에 없는 그룹의 메뉴입니다: 권한이 0이라 어느 그룹에도 허용되지 않습니다."_qs;
    }

    void whyNotShown()
    {
        QFETCH(int, level);
        QFETCH(bool, hide);
        QFETCH(QString, entry);
        QFETCH(QString, why);
        open();
        // What no file holds: a NoAdd top-level entry (an application sets it
        // after loading), and a permission that grants nobody.
        NodeEntry(F.node(u"Help"_qs))->SetNoAdd(entry == u"About");
        NodeEntry(F.node(u"Report"_qs))->SetPermission(entry == u"Report" ? 0 : 3);
        showPane();
        pane().SetLevel(quint16(level));
        pane().SetHideMode(hide);
        QVERIFY(F.select(entry));
        QCoreApplication::processEvents();
        QCOMPARE(pane().lbReach->text(), why);
    }

    void propertyDialogShowsWhoCanReachTheEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("opened"); // as the dialog opens, from the entry's own mask
        QTest::addColumn<QList<int>>("ticks"); // user groups then ticked, from 1
        QTest::addColumn<QString>("reach");
        const QString only = u" (상위 메뉴가 허용하는 그룹만)"_qs;
        QTest::newRow("top level: its own ticks")
            << "Help" << u"이 메뉴에 닿는 그룹: 영업, 관리"_qs << QList<int>{2} << u"이 메뉴에 닿는 그룹: 관리"_qs;
        QTest::newRow("below a parent for group 1 only")
            << "Refund" << u"이 메뉴에 닿는 그룹: 없음"_qs + only << QList<int>{1, 2}
            << u"이 메뉴에 닿는 그룹: 영업"_qs + only;
        QTest::newRow("two levels of ancestors")
            << "New" << u"이 메뉴에 닿는 그룹: 영업"_qs << QList<int>{1, 2, 3} << u"이 메뉴에 닿는 그룹: 영업"_qs + only;
        QTest::newRow("nothing ticked") << "About" << u"이 메뉴에 닿는 그룹: 영업, 관리"_qs << QList<int>{}
                                        << u"이 메뉴에 닿는 그룹: 없음"_qs;
    }

    void propertyDialogShowsWhoCanReachTheEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, opened);
        QFETCH(QList<int>, ticks);
        QFETCH(QString, reach);
        open();
        QTreeWidgetItem *node = F.node(entry);
        QString shownOpened, shownAfter;
        bool cascade = false;
        ShowEditMenuItem(
            *NodeEntry(node), cascade, nullptr,
            [&](TfrmEditMenuItem &dialog) {
                shownOpened = dialog.lbReach->text();
                for (int i = 0; i < 16; ++i)
                    dialog.cbLevel[size_t(i)]->setChecked(ticks.contains(i + 1));
                shownAfter = dialog.lbReach->text();
                dialog.reject();
            },
            AncestorReach(node));
        QCOMPARE(shownOpened, opened);
        QCOMPARE(shownAfter, reach);
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
