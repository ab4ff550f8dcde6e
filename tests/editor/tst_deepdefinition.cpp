// A definition nested a hundred thousand levels deep opens, and its tree goes
// again without overflowing the stack: when the window closes, when the
// document is closed, when another file is opened over it and when the step
// that deleted the whole branch is forgotten.
#include "EditorWindow.h"
#include "Global.h"
#include "vrelFramework.h"

namespace {
// A chain: every entry the one child of the entry before it.
void writeChain(int depth, const QString &fileName)
{
    TMenuCollection items;
    for (int i = 0; i < depth; ++i)
        addEntry(items, QStringLiteral("c%1").arg(i), i + 1 < depth ? 1 : 0);
    writeMenuFile(items, fileName);
}
} // namespace

class TestDeepDefinition : public QObject {
    Q_OBJECT

    TVrelFramework FFramework;
    QTemporaryDir FDir;

private slots:
    void initTestCase()
    {
        SetSettingsFileName(FDir.filePath(u"Brenvik.INI"_qs));
        LoadSettings();
    }

    void deepTreeGoesWithoutRecursion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window closes") << u"close window"_qs;
        QTest::newRow("document closed") << u"close document"_qs;
        QTest::newRow("another file opened over it") << u"open another"_qs;
        QTest::newRow("branch deleted, then the window closes") << u"delete branch"_qs;
    }
    void deepTreeGoesWithoutRecursion()
    {
        QFETCH(QString, how);
        EditorWindowFixture f;
        QVERIFY(f.start());
        const QString deep = f.path(u"deep.dat"_qs);
        writeChain(150000, deep);
        QVERIFY(f.Main->OpenMenuFile(deep));
        QCOMPARE(f.Main->TreeList->topLevelItemCount(), 1);
        if (how == u"close document") {
            f.Main->actClose->trigger();
            QCOMPARE(f.Main->TreeList->topLevelItemCount(), 0);
        } else if (how == u"open another") {
            QVERIFY(f.open(u"A(A1),B"_qs));
            QCOMPARE(treeOutline(f.Main->TreeList), u"A(A1),B"_qs);
        } else if (how == u"delete branch") {
            // The undo step keeps the branch until the window's undo stack goes.
            f.Main->FocusNode(f.Main->TreeList->topLevelItem(0));
            f.Prompter->Answers.enqueue(QMessageBox::Ok);
            f.Main->actDelete->trigger();
            QCOMPARE(f.Main->TreeList->topLevelItemCount(), 0);
        }
        f.stop();
    }
};

QTEST_MAIN(TestDeepDefinition)
#include "tst_deepdefinition.moc"
