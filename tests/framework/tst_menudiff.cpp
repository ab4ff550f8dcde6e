// The diff of two menu definitions: which entries are matched (TR code where
// unique in both, caption under the matched parent otherwise) and what is
// reported as added, removed, moved and changed. Definitions are written as
// compact outlines (MenuFixture.h); each change is shown as one short line.
#include "MenuFixture.h"
#include "vrelMenuDiff.h"

#include <QtTest>

namespace {

QString where(const TMenuPlace &place)
{
    return (place.ParentPath.isEmpty() ? QStringLiteral("top") : place.ParentPath) + u':'
           + QString::number(place.Position + 1);
}

// "+ A > X [1] A:2", "- A > X", "> A > X A:1 -> B:1", "~ A > X Permission 65535 -> 255"
QString shortLine(const TMenuChange &change)
{
    const QString code = change.Code.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(change.Code);
    switch (change.Kind) {
    case TMenuChangeKind::Added:
        return QStringLiteral("+ ") + change.New.Path + code + u' ' + where(change.New);
    case TMenuChangeKind::Removed:
        return QStringLiteral("- ") + change.Old.Path + code + u' ' + where(change.Old);
    case TMenuChangeKind::Moved:
        return QStringLiteral("> ") + change.New.Path + code + u' ' + where(change.Old) + QStringLiteral(" -> ") + where(change.New);
    case TMenuChangeKind::Changed:
        return QStringLiteral("~ ") + change.New.Path + code + u' ' + QLatin1StringView(change.Property) + u' ' + change.OldValue
               + QStringLiteral(" -> ") + change.NewValue;
    }
    return QString();
}

QString diffOf(const QString &oldOutline, const QString &newOutline)
{
    TMenuCollection oldItems;
    TMenuCollection newItems;
    fillFromOutline(oldItems, oldOutline);
    fillFromOutline(newItems, newOutline);
    QStringList lines;
    for (const TMenuChange &change : DiffMenus(oldItems, newItems))
        lines << shortLine(change);
    return lines.join(QStringLiteral("; "));
}

} // namespace

class TestMenuDiff : public QObject {
    Q_OBJECT

private slots:
    void changesBetweenTwoDefinitions_data()
    {
        QTest::addColumn<QString>("oldOutline");
        QTest::addColumn<QString>("newOutline");
        QTest::addColumn<QString>("changes");

        QTest::newRow("the same definition") << u"A(A1=1,A2(A21),-,A3),B=2"_qs << u"A(A1=1,A2(A21),-,A3),B=2"_qs
                                             << QString();
        QTest::newRow("an entry added") << u"A(X=1)"_qs << u"A(X=1,Y=2)"_qs << u"+ A > Y [2] A:2"_qs;
        QTest::newRow("a subtree removed, the rest keeps its order")
            << u"A(A1(A11)),B"_qs << u"B"_qs << u"- A top:1; - A > A1 A:1; - A > A1 > A11 A > A1:1"_qs;
        QTest::newRow("moved within a parent: only the entry that left the order")
            << u"A(X=1,Y=2,Z=3)"_qs << u"A(Z=3,X=1,Y=2)"_qs << u"> A > Z [3] A:3 -> A:1"_qs;
        QTest::newRow("two entries without codes swapped")
            << u"A(X,Y)"_qs << u"A(Y,X)"_qs << u"> A > Y A:2 -> A:1"_qs;
        QTest::newRow("moved to another parent by its code")
            << u"A(X=1),B"_qs << u"A,B(X=1)"_qs << u"> B > X [1] A:1 -> B:1"_qs;
        QTest::newRow("an entry without code moves with its coded parent")
            << u"A(M=5(K)),B"_qs << u"A,B(M=5(K))"_qs << u"> B > M [5] A:1 -> B:1"_qs;
        QTest::newRow("one property changed") << u"A(X=1)"_qs << u"A(X=1:255)"_qs
                                              << u"~ A > X [1] Permission 65535 -> 255"_qs;
        QTest::newRow("a renamed entry found by its code")
            << u"A(X=1)"_qs << u"A(Y=1)"_qs << u"~ A > Y [1] Caption X -> Y"_qs;
        QTest::newRow("a new code on the same caption path")
            << u"A(X=1)"_qs << u"A(X=2)"_qs << u"~ A > X [2] Command 1 -> 2"_qs;
        QTest::newRow("duplicate codes fall back to caption paths")
            << u"A(X=1,Y=1:255)"_qs << u"A(Y=1,X=1)"_qs
            << u"> A > Y [1] A:2 -> A:1; ~ A > Y [1] Permission 255 -> 65535"_qs;
        QTest::newRow("a code held three times falls back to caption paths")
            << u"A(X=1,Y=1,Z=1)"_qs << u"A(X=1,Y=1,W=1)"_qs << u"+ A > W [1] A:3; - A > Z [1] A:3"_qs;
        QTest::newRow("entries of one caption matched in their order among many siblings")
            << u"A(-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,X:1,X:2)"_qs << u"A(X:1,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,-,X:2)"_qs << u"> A > X A:18 -> A:1"_qs;
        QTest::newRow("a code unique in one file only")
            << u"A(X=1),B(Z)"_qs << u"A(X=1),B(Z=1)"_qs << u"~ B > Z [1] Command  -> 1"_qs;
        QTest::newRow("separators matched in their order")
            << u"A(X=1,-,Y=2,-,Z=3)"_qs << u"A(X=1,-,Y=2,Z=3)"_qs << u"- A > - #2 A:4"_qs;
        QTest::newRow("entries of one caption matched in their order, numbered per parent")
            << u"A(X:1,Y,X:2),B(X:3)"_qs << u"A(Y,X:1,X:2),B(X:4)"_qs
            << u"> A > Y A:2 -> A:1; ~ B > X Permission 3 -> 4"_qs;
        QTest::newRow("a new parent brings its children")
            << u"A"_qs << u"A,N(N1)"_qs << u"+ N top:2; + N > N1 N:1"_qs;
        QTest::newRow("a caption under a new parent is not the same caption at the top level")
            << u"D,P"_qs << u"Q(D)"_qs << u"+ Q top:1; + Q > D Q:1; - D top:1; - P top:2"_qs;
        QTest::newRow("a renamed parent without code: its coded child moves, the others are new")
            << u"P(C=1,D)"_qs << u"Q(C=1,D)"_qs << u"+ Q top:1; > Q > C [1] P:1 -> Q:1; + Q > D Q:2; - P top:1; - P > D P:2"_qs;
    }
    void changesBetweenTwoDefinitions()
    {
        QFETCH(QString, oldOutline);
        QFETCH(QString, newOutline);
        QFETCH(QString, changes);
        QCOMPARE(diffOf(oldOutline, newOutline), changes);
    }

    // A change of any one stored property is reported, whatever the others
    // hold: the diff passes over unchanged pairs before it names properties.
    void eachPropertyChangedAlone_data()
    {
        QTest::addColumn<QByteArray>("property");
        for (const TPropInfo &prop : TMenuCollectionItem::PropertyList().Items())
            if (prop.Name != "Count" && prop.Name != "Top")
                QTest::newRow(prop.Name.constData()) << prop.Name;
    }
    void eachPropertyChangedAlone()
    {
        QFETCH(QByteArray, property);
        TMenuCollection oldItems;
        TMenuCollection newItems;
        fillFromOutline(oldItems, u"A(X=1)"_qs);
        fillFromOutline(newItems, u"A(X=1)"_qs);
        TMenuCollectionItem &entry = *newItems.Items(1);
        const TPropInfo &prop = *TMenuCollectionItem::PropertyList().Find(property);
        if (prop.SetStr)
            prop.SetStr(entry, prop.GetStr(entry) + u"!"_qs);
        else
            prop.SetOrd(entry, prop.GetOrd(entry) ^ 1);
        const std::vector<TMenuChange> changes = DiffMenus(oldItems, newItems);
        QCOMPARE(changes.size(), size_t(1));
        QCOMPARE(changes[0].Kind, TMenuChangeKind::Changed);
        QCOMPARE(changes[0].Property, property);
    }

    // Count and Top follow from the tree; a file with other Top texts holds the
    // same definition.
    void countAndTopAreNotCompared()
    {
        TMenuCollection oldItems;
        TMenuCollection newItems;
        fillFromOutline(oldItems, u"A(X=1)"_qs);
        fillFromOutline(newItems, u"A(X=1)"_qs);
        newItems.Items(0)->SetTop(u"A"_qs);
        newItems.Items(1)->SetTop(u"stale"_qs);
        QVERIFY(DiffMenus(oldItems, newItems).empty());
    }

    // Every change carries both places, so that a program can select the
    // entry in either definition.
    void placesOfAChange()
    {
        TMenuCollection oldItems;
        TMenuCollection newItems;
        fillFromOutline(oldItems, u"A(X=1),B"_qs);
        fillFromOutline(newItems, u"A,B(Y,X=1:7)"_qs);
        const std::vector<TMenuChange> changes = DiffMenus(oldItems, newItems);
        QCOMPARE(changes.size(), size_t(3)); // Y added; X moved and changed
        const TMenuChange &changed = changes[2];
        QCOMPARE(changed.Kind, TMenuChangeKind::Changed);
        QCOMPARE(changed.Old.Index, qsizetype(1));
        QCOMPARE(changed.New.Index, qsizetype(3));
        QCOMPARE(changed.New.Position, qsizetype(1));
        QCOMPARE(changed.New.ParentPath, u"B"_qs);
        QCOMPARE(changed.Old.Path, u"A > X"_qs);
    }

    void aCountPastTheEndIsTheListError()
    {
        TMenuCollection broken;
        fillFromOutline(broken, u"A(X)"_qs);
        broken.Items(0)->SetCount(2);
        TMenuCollection fine;
        fillFromOutline(fine, u"A(X)"_qs);
        QVERIFY_THROWS_EXCEPTION(EListError, DiffMenus(fine, broken));
        QVERIFY_THROWS_EXCEPTION(EListError, DiffMenus(broken, fine));
    }
};

QTEST_GUILESS_MAIN(TestMenuDiff)
#include "tst_menudiff.moc"
