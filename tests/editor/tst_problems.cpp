// The problem list (검사): the checks run on the open document, each finding
// listed with its entry; a double click on a finding selects the entry.
#include "CheckCases.h"
#include "EditorWindow.h"
#include "Global.h"
#include "Problems.h"
#include "vrelFramework.h"

#include <QAction>
#include <QLabel>
#include <QTreeView>
#include <QtTest>

class TestProblems : public QObject {
    Q_OBJECT

    TVrelFramework FFramework;
    EditorWindowFixture F;

    void writeSettings()
    {
        QFile f(F.path(u"Brenvik.INI"_qs));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kCheckSettings);
    }

    QTreeView *list() const { return F.Main->Problems->List; }
    int rows() const { return list()->model()->rowCount(); }
    QString text(int row, int column) const { return list()->model()->index(row, column).data().toString(); }

private slots:
    void initTestCase()
    {
        QVERIFY(F.Dir.isValid());
        SetSettingsFileName(F.path(u"Brenvik.INI"_qs));
        writeSettings();
        LoadSettings();
        makeCheckModuleDir(F.path(u"Screen"_qs));
    }
    void init()
    {
        ModuleDirectory = F.path(u"Screen"_qs);
        QVERIFY(F.start());
    }
    void cleanup() { F.stop(); }

    void findingsOfEachDefinition_data()
    {
        QTest::addColumn<CheckCase>("c");
        for (const auto &[name, c] : checkCases())
            QTest::newRow(name) << c;
    }
    void findingsOfEachDefinition()
    {
        QFETCH(CheckCase, c);
        const QString file = F.path(u"case.dat"_qs);
        writeCheckCase(c, file);
        QVERIFY(F.Main->OpenMenuFile(file));
        F.Main->actCheck->trigger();
        QVERIFY(F.Main->Problems->isVisible());
        QCOMPARE(rows(), c.Findings.size());
        for (int i = 0; i < c.Findings.size(); ++i) {
            const auto &[caption, text] = c.Findings.at(i);
            QCOMPARE(this->text(i, 0), caption);
            QVERIFY2(this->text(i, 1).contains(text), qPrintable(this->text(i, 1)));
            QCOMPARE(list()->model()->index(i, 1).data(Qt::ToolTipRole).toString(), this->text(i, 1));
        }
        QCOMPARE(F.Main->Problems->Summary->text().startsWith(u"문제가 없습니다"_qs), c.Findings.isEmpty());
    }

    // Each row has room above and below its line: the editor's font fills
    // the whole line, and rows of its height alone join their brackets.
    void rowsLeaveRoomAroundTheirText()
    {
        writeCheckCase(checkCase("same code three times"), F.path(u"case.dat"_qs));
        QVERIFY(F.Main->OpenMenuFile(F.path(u"case.dat"_qs)));
        F.Main->actCheck->trigger();
        QCOMPARE(rows(), 2);
        QTRY_VERIFY(list()->viewport()->height() > 0);
        const QRect first = list()->visualRect(list()->model()->index(0, 0));
        QVERIFY2(first.height() > list()->fontMetrics().height(), qPrintable(QString::number(first.height())));
    }

    // A double click on a finding selects its entry, opening the branch it is in.
    void doubleClickSelectsTheEntry()
    {
        const CheckCase c = checkCase("no group shared with the parent"); // 상세, below 고객 and 등록
        writeCheckCase(c, F.path(u"case.dat"_qs));
        QVERIFY(F.Main->OpenMenuFile(F.path(u"case.dat"_qs)));
        F.Main->TreeList->collapseAll();
        QVERIFY(F.select(u"고객"_qs));
        F.Main->actCheck->trigger();
        QCOMPARE(rows(), 1);
        QTRY_VERIFY(list()->viewport()->height() > 0);
        const QRect rect = list()->visualRect(list()->model()->index(0, 0));
        QVERIFY(list()->viewport()->rect().contains(rect.center()));
        // A double click as the view receives it: press and release, then
        // the second press as a double click, and its release.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(F.selectedText(), u"상세"_qs);
        QVERIFY(F.node(u"등록"_qs)->isExpanded());
        // The whole text of the chosen finding, which its column may cut.
        QCOMPARE(F.Main->Problems->Detail->text(),
                 u"상세: "_qs + text(0, 1));
    }

    // Once run, the list follows every change of the document and every
    // undo, keeping the finding chosen where the new list still has it; a
    // change that takes the chosen finding away leaves nothing chosen.
    void listFollowsTheDocument_data()
    {
        QTest::addColumn<QString>("change"); // delete, edit
        QTest::addColumn<QString>("entry");  // the entry changed
        QTest::addColumn<QStringList>("after");  // captions of the findings after the change
        QTest::addColumn<QString>("chosen");     // the caption of the chosen finding after it
        QTest::newRow("another entry deleted") << u"delete"_qs << u"조회"_qs << QStringList{u"수정"_qs} << u"수정"_qs;
        QTest::newRow("another entry's code mended") << u"edit"_qs << u"조회"_qs << QStringList{u"수정"_qs} << u"수정"_qs;
        QTest::newRow("the chosen entry's code mended") << u"edit"_qs << u"수정"_qs << QStringList{u"조회"_qs} << QString();
        QTest::newRow("the entry both refer to deleted") << u"delete"_qs << u"등록"_qs << QStringList{u"수정"_qs} << QString();
    }
    void listFollowsTheDocument()
    {
        QFETCH(QString, change);
        QFETCH(QString, entry);
        QFETCH(QStringList, after);
        QFETCH(QString, chosen);
        QVERIFY(F.open(u"고객(등록=1000,조회=1000,수정=1000)"_qs));
        F.Main->actCheck->trigger();
        QCOMPARE(rows(), 2);
        list()->setCurrentIndex(list()->model()->index(1, 0)); // 수정
        const auto captions = [this] {
            QStringList shown;
            for (int r = 0; r < rows(); ++r)
                shown << text(r, 0);
            return shown;
        };
        const auto chosenCaption = [this] {
            const QModelIndex current = list()->currentIndex();
            return current.isValid() ? text(current.row(), 0) : QString();
        };

        QVERIFY(F.select(entry));
        if (change == u"delete") {
            F.Prompter->Answers.enqueue(QMessageBox::Ok);
            F.Main->actDelete->trigger();
        } else {
            F.Main->EditMenuItem = [](TMenuCollectionItem &item, bool &) {
                item.SetCommand(u"1010"_qs);
                return true;
            };
            F.Main->actEdit->trigger();
        }
        QTRY_COMPARE(captions(), after);
        QCOMPARE(chosenCaption(), chosen);
        QVERIFY2(!F.Main->Problems->Summary->text().contains(u"F7"_qs), qPrintable(F.Main->Problems->Summary->text()));

        F.Main->actUndo->trigger();
        QTRY_COMPARE(captions(), (QStringList{u"조회"_qs, u"수정"_qs}));
        // The undo brings back the finding that had been chosen before, if
        // the change had kept it.
        QCOMPARE(chosenCaption(), chosen);
    }

    // Hidden, the list does not run; shown again, it runs once.
    void hiddenListRunsWhenShown()
    {
        QVERIFY(F.open(u"고객(등록=1000,조회=1000,수정=1000)"_qs));
        F.Main->actCheck->trigger();
        QCOMPARE(rows(), 2);
        F.Main->Problems->hide();
        QVERIFY(F.select(u"조회"_qs));
        F.Prompter->Answers.enqueue(QMessageBox::Ok);
        F.Main->actDelete->trigger();
        QTest::qWait(20);
        QCOMPARE(rows(), 2);
        F.Main->Problems->show();
        QTRY_COMPARE(rows(), 1);
    }

    // Without a module folder the libraries are not looked for.
    void noModuleFolderSkipsTheLibraries()
    {
        ModuleDirectory.clear();
        QVERIFY(F.open(u"고객(주문=1020)"_qs));
        F.Main->actCheck->trigger();
        QCOMPARE(rows(), 0);
        QVERIFY(F.Main->Problems->Summary->text().contains(u"모듈 폴더가 정해지지 않아"_qs));
    }
};

QTEST_MAIN(TestProblems)
#include "tst_problems.moc"
