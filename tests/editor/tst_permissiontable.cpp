// The permission table and the comparison with a file: cells turned over by
// click and by Space on a block, the cascade to descendants, each change one
// step that undo takes back, and what saving then writes; the CSV out and in,
// and CSVs that must change nothing; the differences from a file on disk and
// the entry a chosen difference selects.
#include "Compare.h"
#include "EditorWindow.h"
#include "Global.h"
#include "PermissionTable.h"
#include "Preview.h"
#include "Problems.h"
#include "vrelFramework.h"

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTableView>
#include <QUndoStack>

namespace {
// Codes and masks: group 1 is bit 0, group 2 bit 1, group 3 bit 2.
const char *const kDocument = "A=100:1(A1=110:1(A11=111:1),A2=120:3),B=200:2";
// The masks as kDocument opens them, caption by caption in file order, e.g. A2=120:3 gives A2:3
// (groups 1 and 2); undo and refused imports must bring the saved file back to exactly this.
const char *const kMasksOpened = "A:1,A1:1,A11:1,A2:3,B:2";

// "caption:mask" of every entry of a saved menu file, in file order.
QString fileMasks(const QString &fileName)
{
    TMenuCollection items;
    items.SetSaveMode(smText);
    // A load failure yields a marker string, so a QCOMPARE shows a readable mismatch.
    if (!items.LoadFromFile(fileName))
        return u"<no file>"_qs;
    QStringList parts;
    // Pairs each entry's caption with its Permission in collection order, e.g. A with mask 1 gives
    // "A:1", so whole-file results compare as one string.
    for (qsizetype i = 0; i < items.Count(); ++i)
        parts << items.Items(i)->Caption() + u':' + QString::number(items.Items(i)->Permission());
    return parts.join(u',');
}

// The lines of an exported CSV, without its byte-order mark.
QStringList csvLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The exported file starts with a UTF-8 byte-order mark; stripping it keeps the header's first
    // field comparable as "경로".
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Rows end in CRLF, so the final row's terminator leaves an empty last piece, which the next
    // step drops.
    QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_qs);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Truncate matters because an edited CSV can be shorter than the export it overwrites; leftover
// bytes would become extra rows.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Rebuilds the export's own form (mark, CRLF between rows and after the last), so csvLines
// followed by csvBytes gives the same bytes back apart from edits.
QByteArray csvBytes(const QStringList &lines)
{
    return "\xEF\xBB\xBF" + lines.join(u"\r\n"_qs).toUtf8() + "\r\n";
}

// Sets field `field` of the row whose TR code is `code`.
void setField(QStringList &lines, const QString &code, int field, const QString &value)
{
    // Field 1 is the TR code, fields 2 to 17 the sixteen group columns and field 18 the mask, e.g.
    // setField(lines, "120", 4, "1") ticks the third group (감사) on A2's row; only the first
    // matching row changes.
    for (QString &line : lines) {
        QStringList fields = line.split(u',');
        if (fields.size() > 1 && fields[1] == code) {
            fields[field] = value;
            line = fields.join(u',');
            return;
        }
    }
    // A code with no row fails the calling test at once instead of leaving the CSV unchanged and
    // the test passing for the wrong reason.
    QFAIL(qPrintable(u"no row for "_qs + code));
}
} // namespace

// Each test starts a fresh editor window in init, opens kDocument through open() with the
// permission table shown, and checks the table's edits, CSV import/export and file comparison
// against what a save writes.
class TestPermissionTable : public QObject {
    Q_OBJECT

    TVrelFramework FFramework;
    EditorWindowFixture F;

    TPermissionTable &table() { return *F.Main->PermissionTable; }

    // Builds the collection from the kDocument outline, writes it as menu.dat and opens it, so
    // every test begins with the masks in kMasksOpened and an empty undo stack.
    void open()
    {
        TMenuCollection items;
        fillFromOutline(items, QString::fromUtf8(kDocument));
        const QString file = F.path(u"menu.dat"_qs);
        writeMenuFile(items, file);
        QVERIFY(F.Main->OpenMenuFile(file));
        F.Main->actPermissionTable->trigger();
        QVERIFY(table().isVisible());
        // Lets the table fill its model from the opened document before a test reads rows or
        // cells.
        QCoreApplication::processEvents();
    }

    QString savedMasks() const { return fileMasks(F.savedFile()); }

    // The model cell of the entry with TR code `code` and group column `group` (0-based).
    QModelIndex cell(const QString &code, int group)
    {
        const TPermissionModel &model = *table().Model;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.index(r, TPermissionModel::kCodeColumn).data().toString() == code)
                return model.index(r, TPermissionModel::kFirstGroupColumn + group);
        return {};
    }

    // Queues the name for the fixture's prompter, so the export button writes there without a real
    // save dialog; the returned path is then read back.
    QString exported()
    {
        const QString file = F.path(u"masks.csv"_qs);
        F.Prompter->SaveNames.enqueue(file);
        table().btExport->click();
        return file;
    }

private slots:
    // The group names are set after LoadSettings so they replace what the settings load; they
    // become the table's column headers and the CSV header names checked below.
    void initTestCase()
    {
        SetSettingsFileName(F.path(u"Brenvik.INI"_qs));
        LoadSettings();
        UserGroupNames[0] = u"영업"_qs;
        UserGroupNames[1] = u"창고"_qs;
        UserGroupNames[2] = u"감사"_qs;
    }
    void init() { QVERIFY(F.start()); }
    void cleanup() { F.stop(); }

    void rowsInTreeOrderAndColumnsPerGroup()
    {
        open();
        const TPermissionModel &model = *table().Model;
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r)
            rows << model.index(r, 0).data().toString() + u'|' + model.index(r, 1).data().toString();
        // Captions are indented by two spaces per tree level, and the rows follow tree order: A2
        // comes after A1's child A11.
        QCOMPARE(rows, QStringList({u"A|100"_qs, u"  A1|110"_qs, u"    A11|111"_qs, u"  A2|120"_qs, u"B|200"_qs}));
        // One caption column and one code column, then a column for each of the sixteen groups.
        QCOMPARE(model.columnCount(), 2 + 16);
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), u"영업"_qs);
        QCOMPARE(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), u"감사"_qs);
        QCOMPARE(cell(u"120"_qs, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(cell(u"120"_qs, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    void filterByCaptionOrCode_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("codes");
        // Matching is case-insensitive on captions ("a1" finds A1 and A11) and by substring on
        // codes ("20" finds 120 and 200); ancestors of a match are not kept, so A (100) is absent.
        QTest::newRow("caption") << u"a1"_qs << u"110,111"_qs;
        QTest::newRow("code") << u"20"_qs << u"120,200"_qs;
        QTest::newRow("nothing") << u"없음"_qs << u""_qs;
        QTest::newRow("cleared") << u""_qs << u"100,110,111,120,200"_qs;
    }

    void filterByCaptionOrCode()
    {
        QFETCH(QString, filter);
        QFETCH(QString, codes);
        open();
        // A filter is set first so the "cleared" row checks that emptying the box brings every row
        // back.
        table().eFilter->setText(u"A"_qs);
        table().eFilter->setText(filter);
        QStringList shown;
        for (int r = 0; r < table().Model->rowCount(); ++r)
            shown << table().Model->index(r, TPermissionModel::kCodeColumn).data().toString();
        QCOMPARE(shown.join(u','), codes);
    }

    // Cells are "code/group" separated by spaces; "click" clicks the first
    // cell, "space" selects them all and presses Space.
    void editsAreOneStepEach_data()
    {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("cascade");
        QTest::addColumn<QString>("masks");
        // Worked masks: 120/2 adds bit 2 to A2, 3 | 4 = 7; the four-cell block is set because A1
        // lacks group 2, giving A1 1 → 3 and leaving A2 at 3; the all-set block on A2 clears to 0.
        QTest::newRow("click sets a bit") << u"120/2"_qs << u"click"_qs << false << u"A:1,A1:1,A11:1,A2:7,B:2"_qs;
        QTest::newRow("click clears a bit") << u"100/0"_qs << u"click"_qs << false << u"A:0,A1:1,A11:1,A2:3,B:2"_qs;
        QTest::newRow("space sets a block with a clear cell")
            << u"110/0 110/1 120/0 120/1"_qs << u"space"_qs << false << u"A:1,A1:3,A11:1,A2:3,B:2"_qs;
        QTest::newRow("space clears a block that is all set")
            << u"120/0 120/1"_qs << u"space"_qs << false << u"A:1,A1:1,A11:1,A2:0,B:2"_qs;
        // With cascade, descendants take the changed row's new mask rather than gaining one bit: A
        // becomes 1 | 4 = 5 and A1, A11 and A2 all become 5, so A2 loses its 2.
        QTest::newRow("click cascades to every descendant")
            << u"100/2"_qs << u"click"_qs << true << u"A:5,A1:5,A11:5,A2:5,B:2"_qs;
        // Cascade from each changed row: A1 becomes 1 | 2 = 3 and passes 3 to A11, B becomes 2 | 1
        // = 3, and A2, outside both, keeps 3.
        QTest::newRow("space cascades below each row")
            << u"110/1 200/0"_qs << u"space"_qs << true << u"A:1,A1:3,A11:3,A2:3,B:3"_qs;
    }

    void editsAreOneStepEach()
    {
        QFETCH(QString, cells);
        QFETCH(QString, action);
        QFETCH(bool, cascade);
        QFETCH(QString, masks);
        open();
        table().cbCascade->setChecked(cascade);
        QTableView &view = *table().tvTable;
        QModelIndexList chosen;
        for (const QString &c : cells.split(u' '))
            chosen << cell(c.section(u'/', 0, 0), c.section(u'/', 1).toInt());
        if (action == u"click") {
            // The cell is scrolled into view first so its visualRect lies inside the viewport the
            // click lands on.
            view.scrollTo(chosen.first());
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(chosen.first()).center());
        } else {
            // Clearing first leaves exactly the chosen cells selected, so Space acts on the block
            // under test.
            view.selectionModel()->clearSelection();
            for (const QModelIndex &c : chosen)
                view.selectionModel()->select(c, QItemSelectionModel::Select);
            view.setFocus();
            QTest::keyClick(&view, Qt::Key_Space);
        }
        // However many cells or cascaded entries change, the undo stack must hold a single step.
        QCOMPARE(F.Main->UndoStack->count(), 1);
        QVERIFY(F.Main->DataChanged);
        QCOMPARE(savedMasks(), masks);
        // The tree shows the first changed entry.
        QCOMPARE(NodeEntry(F.Main->TreeList->currentItem())->Command(), chosen.first().siblingAtColumn(1).data().toString());
        // Group columns start at column 2, so column minus 2 is the group's bit: the ticked state
        // must agree with that bit of the tree entry's Permission.
        QCOMPARE(chosen.first().data(Qt::CheckStateRole).toInt() == Qt::Checked,
                 (NodeEntry(F.Main->TreeList->currentItem())->Permission() >> (chosen.first().column() - 2)) & 1);

        // Undo back to the opened state must also clear DataChanged, so the document counts as
        // unmodified again.
        F.Main->UndoStack->undo();
        QCOMPARE(savedMasks(), QString::fromUtf8(kMasksOpened));
        QVERIFY(!F.Main->DataChanged);
        F.Main->UndoStack->redo();
        QCOMPARE(savedMasks(), masks);
    }

    void aChangeShowsInThePreviewAndProblemList()
    {
        open();
        // Running the check once here is what makes the problem list recheck by itself after the
        // edits below.
        F.Main->ExecuteCheck();
        const QString before = F.Main->Problems->Summary->text();
        F.Main->Preview->show();
        F.Main->Preview->SetLevel(4); // group 3 only: nothing granted yet
        QCoreApplication::processEvents();
        // No opened mask (1, 1, 1, 3, 2) has bit 2, so level 4 shows no top-level row.
        QCOMPARE(F.Main->Preview->tvMenu->model()->rowCount(), 0);
        table().cbCascade->setChecked(true);
        QVERIFY(table().ToggleCell(cell(u"100"_qs, 2)));
        QCoreApplication::processEvents();
        // With cascade, group 3 on A makes A and all its descendants 5, so A is the one top-level
        // row; B (2) still lacks bit 2.
        QCOMPARE(F.Main->Preview->tvMenu->model()->rowCount(), 1);
        // Groups 1 and 3 taken from A11 (now 1 | 4) leave it to no group:
        // the problem list, run once, checks again by itself.
        QVERIFY(F.Main->Problems->Findings->rowCount() == 0);
        table().cbCascade->setChecked(false);
        QVERIFY(table().ToggleCell(cell(u"111"_qs, 0)));
        QVERIFY(table().ToggleCell(cell(u"111"_qs, 2)));
        // The recheck arrives through the event loop, so the count is polled until A11 appears as
        // the one finding.
        QTRY_COMPARE(F.Main->Problems->Findings->rowCount(), 1);
        QCOMPARE(F.Main->Problems->Findings->Row(0).Menu, u"A11"_qs);
        QVERIFY(F.Main->Problems->Summary->text() != before);
    }

    void csvExportEditImportRoundTrip()
    {
        open();
        const QString file = exported();
        // The dialog started beside the document, with a name made from its name.
        const QFileInfo document(F.Main->CurrentFile);
        QCOMPARE(F.Prompter->LastStart,
                 document.absoluteDir().filePath(document.completeBaseName() + u" 권한.csv"_qs));
        // The export is confirmed where the user looks, without a box to close.
        QVERIFY2(F.Main->StatusBar->currentMessage().contains(QDir::toNativeSeparators(file)),
                 qPrintable(F.Main->StatusBar->currentMessage()));
        QVERIFY(F.Prompter->Messages.isEmpty());
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(raw.readAll().startsWith("\xEF\xBB\xBF"));
        QStringList lines = csvLines(file);
        QCOMPARE(lines.value(0).section(u',', 0, 4), u"경로,TR 코드,영업,창고,감사"_qs);
        // Row index 4 is A2: header, then A, A1, A11, A2 in tree order; its mask 3 shows as ticks
        // in the first two group columns and as 3 in the last field.
        QCOMPARE(lines.value(4), u"A > A2,120,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,3"_qs);
        // In the spreadsheet: 감사 for A2, 영업 taken from A11 (masks left to follow).
        setField(lines, u"120"_qs, 4, u"1"_qs);
        setField(lines, u"120"_qs, 18, QString());
        setField(lines, u"111"_qs, 2, u"0"_qs);
        setField(lines, u"111"_qs, 18, QString());
        writeBytes(file, csvBytes(lines));

        F.Prompter->OpenNames.enqueue(file);
        table().btImport->click();
        QVERIFY2(F.Prompter->Errors.isEmpty(), qPrintable(F.Prompter->Errors.join(u'\n')));
        // The whole import, touching two entries, is one undo step.
        QCOMPARE(F.Main->UndoStack->count(), 1);
        QVERIFY(F.Main->DataChanged);
        // The group columns alone give the new masks: A2 3 | 4 = 7 and A11 1 with group 1 cleared
        // = 0.
        QCOMPARE(savedMasks(), u"A:1,A1:1,A11:0,A2:7,B:2"_qs);
        QCOMPARE(cell(u"120"_qs, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        F.Main->UndoStack->undo();
        QCOMPARE(savedMasks(), QString::fromUtf8(kMasksOpened));
        QVERIFY(!F.Main->DataChanged);
    }

    void csvExportThatCannotBeWrittenIsReported()
    {
        open();
        // An export to a folder that does not exist returns false and reports one error naming the
        // path.
        QVERIFY(!table().ExportCsv(F.path(u"no such folder/masks.csv"_qs)));
        QCOMPARE(F.Prompter->Errors.size(), 1);
        QVERIFY(F.Prompter->Errors.first().contains(u"no such folder"_qs));
    }

    void csvRowsThatMatchNothingAreReported()
    {
        open();
        const QString file = exported();
        QStringList lines = csvLines(file);
        // B's mask field and its group columns are set to agree (mask 1, 영업 ticked, 창고 not), so B
        // becomes 1.
        setField(lines, u"200"_qs, 18, u"1"_qs);
        setField(lines, u"200"_qs, 2, u"1"_qs);
        setField(lines, u"200"_qs, 3, u"0"_qs);
        lines << u"Z,999,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1"_qs;
        writeBytes(file, csvBytes(lines));
        QVERIFY(table().ImportCsv(file));
        QCOMPARE(savedMasks(), u"A:1,A1:1,A11:1,A2:3,B:1"_qs);
        QCOMPARE(F.Prompter->Messages.size(), 1);
        QVERIFY2(F.Prompter->Messages.first().contains(u"7행"_qs), qPrintable(F.Prompter->Messages.first()));
    }

    // Each file also asks for a good change (A loses 영업), which must not happen.
    void refusedCsvChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("line");
        QTest::newRow("code page 949") << u"cp949"_qs << u"1행"_qs;
        QTest::newRow("group not in the settings") << u"group"_qs << u"1행"_qs;
        QTest::newRow("other column layout") << u"layout"_qs << u"1행"_qs;
        QTest::newRow("mask outside 0..65535") << u"mask"_qs << u"5행"_qs;
        QTest::newRow("two rows for one entry") << u"duplicate"_qs << u"7행"_qs;
    }

    void refusedCsvChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, line);
        open();
        const QString file = exported();
        QStringList lines = csvLines(file);
        // A's change is valid on its own; the final check shows that one bad part of the file
        // stops every row.
        setField(lines, u"100"_qs, 2, u"0"_qs);
        setField(lines, u"100"_qs, 18, QString());
        QByteArray bytes;
        if (fault == u"cp949") {
            bytes = QStringEncoder("windows-949").encode(lines.join(u"\r\n"_qs) + u"\r\n"_qs);
        } else {
            if (fault == u"group")
                lines[0].replace(u"감사"_qs, u"회계"_qs);
            else if (fault == u"layout")
                lines[0].replace(u"경로,TR 코드"_qs, u"TR 코드,경로"_qs);
            else if (fault == u"mask")
                setField(lines, u"120"_qs, 18, u"70000"_qs);
            else if (fault == u"duplicate")
                lines << lines[4];
            bytes = csvBytes(lines);
        }
        writeBytes(file, bytes);
        // A refused file returns false with exactly one error naming its line as "N행:", adds no
        // undo step, leaves the document unmodified and keeps the opened masks.
        QVERIFY(!table().ImportCsv(file));
        QCOMPARE(F.Prompter->Errors.size(), 1);
        QVERIFY2(F.Prompter->Errors.first().contains(line + u':'), qPrintable(F.Prompter->Errors.first()));
        QCOMPARE(F.Main->UndoStack->count(), 0);
        QVERIFY(!F.Main->DataChanged);
        QCOMPARE(savedMasks(), QString::fromUtf8(kMasksOpened));
    }

    // The file on disk against the document opened from kDocument: the first
    // difference listed, and the entry choosing it selects.
    void compareListsAndSelects_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("detail"); // empty: not looked at
        // The file lacks A2, so A2 is listed as added and choosing it selects A2; Z exists only in
        // the file, so choosing its row selects its parent A.
        QTest::newRow("added in the document") << u"A=100:1(A1=110:1(A11=111:1)),B=200:2"_qs
                                               << u"추가|A > A2"_qs << u"A2"_qs << QString();
        QTest::newRow("removed from the document") << u"A=100:1(A1=110:1(A11=111:1),A2=120:3,Z=900),B=200:2"_qs
                                                   << u"삭제|A > Z"_qs << u"A"_qs << QString();
        // Changed values read file value → document value: A2's mask is 1 in the file and 3 in the
        // document.
        QTest::newRow("property changed") << u"A=100:1(A1=110:1(A11=111:1),A2=120:1),B=200:2"_qs
                                          << u"변경|A > A2"_qs << u"A2"_qs << u"사용권한: 1 → 3"_qs;
        // The property by the dialog's name for it, and an empty value said to be empty.
        QTest::newRow("code given in the document") << u"A=100:1(A1=110:1(A11=111:1),A2:3),B=200:2"_qs
                                                    << u"변경|A > A2"_qs << u"A2"_qs << u"서비스 코드: (없음) → 120"_qs;
        QTest::newRow("code changed in the document") << u"A=100:1(A1=110:1(A11=111:1),A2=120:3),B=7:2"_qs
                                                     << u"변경|B"_qs << u"B"_qs << u"서비스 코드: 7 → 200"_qs;
        // A11 sits under B in the file; the row shows its path in the document, under A1.
        QTest::newRow("moved to another parent") << u"A=100:1(A1=110:1,A2=120:3),B=200:2(A11=111:1)"_qs
                                                 << u"이동|A > A1 > A11"_qs << u"A11"_qs << QString();
    }

    void compareListsAndSelects()
    {
        QFETCH(QString, file);
        QFETCH(QString, first);
        QFETCH(QString, selected);
        QFETCH(QString, detail);
        open();
        TMenuCollection items;
        fillFromOutline(items, file);
        const QString other = F.path(u"other.dat"_qs);
        writeMenuFile(items, other);
        F.Prompter->OpenNames.enqueue(other);
        F.Main->actCompare->trigger();
        // The fixture's prompter supplies other.dat when the compare action asks for a file.
        QCOMPARE(F.Prompter->LastStart, F.Main->CurrentFile); // the document's own file, to begin with
        TComparePane &pane = *F.Main->Comparison;
        QVERIFY(pane.isVisible());
        QVERIFY(pane.List->topLevelItemCount() > 0);
        QTreeWidgetItem *row = pane.List->topLevelItem(0);
        QCOMPARE(row->text(0) + u'|' + row->text(1), first);
        if (!detail.isEmpty())
            QCOMPARE(row->text(2), detail);
        QCOMPARE(row->toolTip(1), row->text(1)); // the whole path, however narrow the column
        // B is selected first so the check after the click shows that choosing the row moved the
        // selection.
        QVERIFY(F.select(u"B"_qs));
        pane.List->scrollToItem(row);
        QTest::mouseClick(pane.List->viewport(), Qt::LeftButton, {}, pane.List->visualItemRect(row).center());
        QCOMPARE(F.selectedText(), selected);
    }

    void compareWithItsOwnSavedFormsIsEmpty_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("plain") << int(smText);
        QTest::newRow("compressed") << int(smBinary);
    }

    // The saved file is read back and rewritten in the mode under test; comparing with either form
    // must list nothing, so the save mode alone never shows as a difference.
    void compareWithItsOwnSavedFormsIsEmpty()
    {
        QFETCH(int, mode);
        open();
        TMenuCollection items;
        items.SetSaveMode(smText);
        QVERIFY(items.LoadFromFile(F.savedFile()));
        const QString copy = F.path(u"copy.dat"_qs);
        writeMenuFile(items, copy, TSaveMode(mode));
        QVERIFY(F.Main->CompareWithFile(copy));
        QCOMPARE(F.Main->Comparison->List->topLevelItemCount(), 0);
        QVERIFY(F.Main->Comparison->Summary->text().contains(u"차이가 없습니다"_qs));
    }
};

// Creates the application and runs each private slot, wrapped by initTestCase, and init and
// cleanup around every test.
QTEST_MAIN(TestPermissionTable)
#include "tst_permissiontable.moc"
