// The checks on values that a save would change, on entries made in memory
// (a file could not hold them): line breaks, tags and characters outside
// code page 949. The other rules are run on files by the editor's and the
// tool's tests (tests/support/CheckCases.h).
#include "vrelMenu.h"
#include "vrelMenuCheck.h"

#include <QtTest>

class TestMenuCheck : public QObject {
    Q_OBJECT

private slots:
    void valuesChangedBySave_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("changed"); // empty: no finding
        QTest::newRow("Korean and symbols") << u"[1000] 고객리스트 €&<>"_qs << u"a > b"_qs << QString();
        QTest::newRow("line break") << u"고객\r\n리스트"_qs << QString() << u"Caption"_qs;
        // Read after the real element, the one inside the caption wins.
        QTest::newRow("an earlier element's tags") << u"x<Buttons>[]</Buttons>y"_qs << QString() << u"Buttons"_qs;
        QTest::newRow("outside the code page") << QString() << u"ℵ 😀"_qs << u"Hint"_qs;
    }
    void valuesChangedBySave()
    {
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, changed);
        TMenuCollection items;
        TMenuCollectionItem *entry = items.Add();
        entry->SetCaption(caption);
        entry->SetHint(hint);
        entry->SetPermission(65535);
        const std::vector<TMenuFinding> findings = CheckMenuTree({{entry, -1}}, {});
        QStringList texts;
        for (const TMenuFinding &f : findings)
            texts << f.Text;
        if (changed.isEmpty()) {
            QVERIFY2(findings.empty(), qPrintable(texts.join(u'\n')));
            return;
        }
        QCOMPARE(findings.size(), size_t(1));
        QCOMPARE(findings[0].Kind, TMenuFindingKind::ChangedBySave);
        QVERIFY2(findings[0].Text.startsWith(changed + u" 값이"_qs), qPrintable(findings[0].Text));
    }
};

QTEST_GUILESS_MAIN(TestMenuCheck)
#include "tst_menucheck.moc"
