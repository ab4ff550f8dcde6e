// The level calculator: user groups ticked by name compose the mask that the
// toolbar's Level field gives new top-level entries.
#include "EditorWindow.h"
#include "Global.h"
#include "Level.h"
#include "vrelFramework.h"

#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// Every test starts from a new editor window holding the document A(A1),B. The user-group names,
// changed by some tests, are put back from FNames first. calculateWith takes the place of the
// Level dialog: the toolbar's tbCalc button then shows the real dialog and lets a test tick rows
// and press its buttons in it.
class TestLevel : public QObject {
    Q_OBJECT

    TVrelFramework FFramework;
    EditorWindowFixture F;
    // The group names as the settings gave them. init copies them back into UserGroupNames, so a
    // name renamed or appended by one test never reaches the next.
    QStringList FNames;

    // The calculator with `user` playing the user's part.
    void calculateWith(const std::function<void(TfrmLevel &)> &user)
    {
        // The window calls LevelCalculator instead of showing the dialog itself, and ShowLevel
        // runs `user` on the open dialog, so the clicks inside `user` decide the result. `user` is
        // copied into the hook, but whatever it captures by reference must still live when tbCalc
        // is clicked.
        F.Main->LevelCalculator = [user] { return ShowLevel(nullptr, user); };
    }

    static void tick(TfrmLevel &d, int row)
    {
        // Setting the check state is enough: the dialog's Permition follows the check states of
        // the rows, as untickingClearsTheBit shows.
        d.clPermition->item(row)->setCheckState(Qt::Checked);
    }

private slots:
    void initTestCase()
    {
        SetSettingsFileName(F.path(u"Brenvik.INI"_qs));
        LoadSettings();
        FNames = UserGroupNames;
    }
    void init()
    {
        UserGroupNames = FNames;
        QVERIFY(F.start());
        // The outline gives A with its child A1, then the top-level B: three entries in all.
        QVERIFY(F.open(u"A(A1),B"_qs));
    }
    void cleanup() { F.stop(); }

    void dialog()
    {
        // Only the first name is replaced. The sixteenth keeps the value from the settings, so the
        // list must show every name as UserGroupNames holds it.
        UserGroupNames[0] = u"관리자"_qs;
        TfrmLevel d;
        QCOMPARE(d.windowTitle(), u"Level"_qs);
        QCOMPARE(d.size(), QSize(306, 212));
        QCOMPARE(d.clPermition->count(), 16);
        QCOMPARE(d.clPermition->item(0)->text(), u"관리자"_qs);
        QCOMPARE(d.clPermition->item(15)->text(), UserGroupNames[15]);
        QCOMPARE(d.sbSelectAll->text(), u"모두선택"_qs);
        QCOMPARE(d.sbSelectNone->text(), u"모두해제"_qs);
        QCOMPARE(d.Button1->text(), u"확인"_qs);
        QCOMPARE(d.Button2->text(), u"취소"_qs);
        QVERIFY(d.Button1->isDefault());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Two columns: the ninth name stands beside the first.
        const QRect first = d.clPermition->visualItemRect(d.clPermition->item(0));
        // The ninth item (index 8) shares the first row's top edge: eight names per column.
        QTRY_COMPARE(d.clPermition->visualItemRect(d.clPermition->item(8)).top(), first.top());
        const QRect ninth = d.clPermition->visualItemRect(d.clPermition->item(8));
        QVERIFY(ninth.left() > first.left());
        QCOMPARE(first.height(), 16);
    }

    void calculatorSetsTheLevelField_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("level");
        // Row i stands for bit i of the mask: rows 0 and 2 give 1 + 4 = 5.
        QTest::newRow("groups 1 and 3") << QList<int>{0, 2} << u"Button1"_qs << u"5"_qs;
        // Select all ticks all sixteen rows, bits 0 to 15, which gives 65535.
        QTest::newRow("select all") << QList<int>{} << u"sbSelectAll"_qs << u"65535"_qs;
        // Select none clears rows 0, 1 and 15 ticked just before, so OK then gives 0.
        QTest::newRow("select none") << QList<int>{0, 1, 15} << u"sbSelectNone"_qs << u"0"_qs;
        // Row 15 is the top bit: 2^15 = 32768.
        QTest::newRow("last group") << QList<int>{15} << u"Button1"_qs << u"32768"_qs;
        // Button2 closes without a result, so the field keeps the 7 that the test put in it.
        QTest::newRow("cancel keeps the field") << QList<int>{0} << u"Button2"_qs << u"7"_qs;
    }
    void calculatorSetsTheLevelField()
    {
        QFETCH(QList<int>, ticked);
        QFETCH(QString, button);
        QFETCH(QString, level);
        F.Main->Level->setText(u"7"_qs);
        bool openedEmpty = false;
        // The dialog must open with every row unticked even though the field holds 7. It does not
        // start from the field's value.
        calculateWith([&](TfrmLevel &d) {
            openedEmpty = true;
            for (int i = 0; i < d.clPermition->count(); ++i)
                openedEmpty = openedEmpty && d.clPermition->item(i)->checkState() == Qt::Unchecked;
            for (int row : ticked)
                tick(d, row);
            QTest::mouseClick(d.findChild<QAbstractButton *>(button), Qt::LeftButton);
            // The select buttons leave the dialog open, so OK (Button1) follows to hand their
            // result to the field.
            if (button.startsWith(u"sb"_qs))
                QTest::mouseClick(d.Button1, Qt::LeftButton);
        });
        QTest::mouseClick(F.Main->tbCalc, Qt::LeftButton);
        QVERIFY(openedEmpty); // whatever the field held
        QCOMPARE(F.Main->Level->text(), level);

        // The next top-level entry takes the mask into the saved file.
        QVERIFY(F.select(u"B"_qs));
        // The property dialog is skipped: the new entry gets the caption C and counts as accepted.
        F.Main->EditMenuItem = [](TMenuCollectionItem &item, bool &) {
            item.SetCaption(u"C"_qs);
            return true;
        };
        // B is a top-level entry, so Add puts the new entry at the top level after it. Its
        // permission comes from the Level field.
        F.Main->actAdd->trigger();
        TMenuCollection saved;
        saved.SetSaveMode(smText);
        QVERIFY(saved.LoadFromFile(F.savedFile()));
        // Pre-order on disk: A, A1, B, then the added C at index 3.
        QCOMPARE(saved.Count(), 4);
        QCOMPARE(saved.Items(3)->Caption(), u"C"_qs);
        QCOMPARE(saved.Items(3)->Permission(), level.toInt());
    }

    void untickingClearsTheBit()
    {
        TfrmLevel d;
        tick(d, 0);
        tick(d, 4);
        // Rows 0 and 4 give 1 + 16 = 17.
        QCOMPARE(d.Permition, quint16(17));
        d.clPermition->item(0)->setCheckState(Qt::Unchecked);
        // Unticking row 0 clears bit 0 alone: 17 - 1 = 16.
        QCOMPARE(d.Permition, quint16(16));
    }

    void namesBeyondTheSixteenthStandForNoBit()
    {
        // Four names past the sixteenth. The list shows all 20 rows, but only the first 16 have a
        // bit in the 16-bit mask.
        for (int i = 17; i <= 20; ++i)
            UserGroupNames << u"Level %1"_qs.arg(i);
        TfrmLevel d;
        QCOMPARE(d.clPermition->count(), 20);
        tick(d, 17);
        // Row 17 has no bit, so the mask stays 0.
        QCOMPARE(d.Permition, quint16(0));
        QTest::mouseClick(d.sbSelectAll, Qt::LeftButton);
        // Select all still gives only the sixteen bits, 65535, yet it ticks the extra rows too, up
        // to row 19.
        QCOMPARE(d.Permition, quint16(65535));
        QCOMPARE(d.clPermition->item(19)->checkState(), Qt::Checked);
    }
};

QTEST_MAIN(TestLevel)
#include "tst_level.moc"
