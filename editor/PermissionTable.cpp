/*
 * A pane that shows the document's menu permissions as a table and changes them. TPermissionModel
 * gives one row per tree node that passes the filter, with a caption column, a TR-code column and
 * one check column per shown user group; the checks are read live from each node's entry.
 * TPermissionTable turns clicks, the Space key and CSV imports into TMaskCommand steps on the main
 * window's undo stack. When a step is done or undone, the model only repaints. When the tree's
 * structure changes, the rows are dropped at once and rebuilt later by a zero-interval timer, or
 * on the next show if the pane is hidden. Row numbers are valid only after a pending reload has
 * run, so ChangeCells runs that reload first.
 */
#include "PermissionTable.h"

#include "DocumentList.h"
#include "EditCommands.h"
#include "Global.h"
#include "Main.h"
#include "ScreenFit.h"
#include "vrelMenu.h"
#include "vrelPermissionCsv.h"
#include "vrelPrompt.h"
#include "vrelSaveFile.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <map>

namespace {

// The filter and default suffix passed to the file dialogs for both export and import.
const QString kCsvFilter = QStringLiteral("CSV 파일(*.csv)");
const QString kCsvSuffix = QStringLiteral("csv");

// The group names the table and its CSV use: the settings' first sixteen.
QStringList groupNames()
{
    // mid takes at most kUserGroupCount names from the start, so a shorter list comes back whole.
    return UserGroupNames.mid(0, kUserGroupCount);
}

// At most `shown` findings, "n행: text" each, and how many more there are.
QString findingsText(const std::vector<TCsvFinding> &findings, qsizetype shown = 20)
{
    // With 25 findings and shown = 20, the first 20 become lines. The 21st finding sees 20 lines
    // and adds "... 외 5건" instead. With exactly 20 findings the loop ends without that trailer.
    QStringList lines;
    for (const TCsvFinding &f : findings) {
        if (lines.size() == shown) {
            lines << QStringLiteral("... 외 %1건").arg(findings.size() - shown);
            break;
        }
        lines << QStringLiteral("%1행: %2").arg(f.Line).arg(f.Text);
    }
    return lines.join(u'\n');
}

} // namespace

// ---------------------------------------------------------------------------

TPermissionModel::TPermissionModel(const QTreeWidget &document, QObject *parent)
    : QAbstractTableModel(parent), FDocument(document)
{
}

// Rebuilds everything between beginResetModel and endResetModel: the group columns (names and bit
// numbers from ShownUserGroups), the node list, their depths and the filtered rows. The reset lets
// views drop every old index.
void TPermissionModel::Reload()
{
    beginResetModel();
    FNames.clear();
    FBits.clear();
    for (const TShownUserGroup &group : ShownUserGroups()) {
        FNames << group.Name;
        FBits.push_back(group.Bit);
    }
    // FDepths is parallel to FNodes: FDepths[i] is the level of FNodes[i], which the caption
    // column uses to indent.
    FNodes = DocumentNodes(FDocument);
    FDepths = NodeLevels(FNodes);
    fillRows();
    endResetModel();
}

// Only the rows are recomputed; the node list and group columns stay as the last Reload left them.
void TPermissionModel::SetFilter(const QString &text)
{
    beginResetModel();
    FFilter = text.trimmed();
    fillRows();
    endResetModel();
}

// FRows holds indexes into FNodes, in tree order. An empty filter keeps every node; otherwise the
// filter must occur in the caption or the command, ignoring case.
void TPermissionModel::fillRows()
{
    FRows.clear();
    FRows.reserve(FNodes.size());
    for (size_t i = 0; i < FNodes.size(); ++i) {
        const TMenuCollectionItem *entry = NodeEntry(FNodes[i]);
        if (FFilter.isEmpty() || entry->Caption().contains(FFilter, Qt::CaseInsensitive) ||
            entry->Command().contains(FFilter, Qt::CaseInsensitive))
            FRows.push_back(int(i));
    }
}

// Steps change values, not rows, so the whole table is marked changed. With no rows, rowCount() -
// 1 would be -1, so nothing is emitted.
void TPermissionModel::ValuesChanged()
{
    if (!FRows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Drops every node pointer before the tree may delete nodes. FBits and FNames stay, so the column
// count does not change.
void TPermissionModel::Forget()
{
    beginResetModel();
    FNodes.clear();
    FDepths.clear();
    FRows.clear();
    endResetModel();
}

// Maps a view row to its node through FRows; a row out of range gives null.
QTreeWidgetItem *TPermissionModel::Node(int row) const
{
    return row >= 0 && size_t(row) < FRows.size() ? FNodes[size_t(FRows[size_t(row)])] : nullptr;
}

// The first group column maps to FBits[0], the next to FBits[1], and so on. Caption, code and
// out-of-range columns give -1.
int TPermissionModel::BitOfColumn(int column) const
{
    const int g = column - kFirstGroupColumn;
    return g >= 0 && size_t(g) < FBits.size() ? FBits[size_t(g)] : -1;
}

int TPermissionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FRows.size());
}

int TPermissionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kFirstGroupColumn + int(FBits.size());
}

// Group cells give only a check state (the entry's bit) and a tooltip (the group name). The code
// column gives the command for both display and tooltip. The caption column shows the caption,
// indented.
QVariant TPermissionModel::data(const QModelIndex &index, int role) const
{
    QTreeWidgetItem *node = Node(index.row());
    if (!node)
        return {};
    const TMenuCollectionItem *entry = NodeEntry(node);
    const int bit = BitOfColumn(index.column());
    if (bit >= 0) {
        if (role == Qt::CheckStateRole)
            return (entry->Permission() >> bit) & 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole)
            return FNames[index.column() - kFirstGroupColumn];
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (index.column() == kCodeColumn)
        return entry->Command();
    if (role == Qt::ToolTipRole)
        return entry->Caption();
    // A node at depth 2 gets four spaces before its caption.
    return QString(FDepths[size_t(FRows[size_t(index.row())])] * 2, u' ') + entry->Caption();
}

// Vertical headers number the rows from 1, as the view shows them after filtering.
QVariant TPermissionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == kCaptionColumn)
        return QStringLiteral("메뉴");
    if (section == kCodeColumn)
        return QStringLiteral("TR 코드");
    const int g = section - kFirstGroupColumn;
    return g >= 0 && g < FNames.size() ? QVariant(FNames[g]) : QVariant();
}

// Cells are neither editable nor user-checkable, so the view never changes a check itself. Every
// change goes through ToggleCell, SpaceOnSelection or ImportCsv.
Qt::ItemFlags TPermissionModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------------------

TPermissionTable::TPermissionTable(TfrmMain &main, QWidget *parent)
    : QDockWidget(QStringLiteral("권한표"), parent), FMain(main)
{
    // QMainWindow::saveState and restoreState identify dock widgets by object name.
    setObjectName(QStringLiteral("PermissionTable"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *top = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("찾기(&S):"), body);
    eFilter = new QLineEdit(body);
    eFilter->setObjectName(QStringLiteral("eFilter"));
    eFilter->setPlaceholderText(QStringLiteral("메뉴 이름 또는 TR 코드"));
    eFilter->setClearButtonEnabled(true);
    filterLabel->setBuddy(eFilter);
    cbCascade = new QCheckBox(QStringLiteral("하위 메뉴에도 적용(&D)"), body);
    cbCascade->setObjectName(QStringLiteral("cbCascade"));
    cbCascade->setToolTip(QStringLiteral("바뀐 메뉴의 권한을 그 아래 모든 메뉴에도 줍니다"));
    top->addWidget(filterLabel);
    top->addWidget(eFilter, 1);
    top->addWidget(cbCascade);
    layout->addLayout(top);

    Model = new TPermissionModel(*main.TreeList, this);
    tvTable = new QTableView(body);
    tvTable->setObjectName(QStringLiteral("tvTable"));
    tvTable->setModel(Model);
    tvTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    // No in-place editing; a plain click is handled by the clicked connection below instead.
    tvTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTable->setWordWrap(false);
    // Rows of one height: the view places 100,000 of them without measuring.
    tvTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is taken from the font once, with 6 pixels of room.
    tvTable->verticalHeader()->setDefaultSectionSize(tvTable->fontMetrics().height() + 6);
    tvTable->horizontalHeader()->setDefaultSectionSize(64);
    tvTable->setColumnWidth(TPermissionModel::kCaptionColumn, 220);
    tvTable->setColumnWidth(TPermissionModel::kCodeColumn, 70);
    // The filter catches Space on the table before the view handles it (see eventFilter).
    tvTable->installEventFilter(this);
    layout->addWidget(tvTable, 1);

    auto *bottom = new QHBoxLayout;
    lbCount = new QLabel(body);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    btExport = new QPushButton(QStringLiteral("CSV 내보내기(&X)..."), body);
    btExport->setObjectName(QStringLiteral("btExport"));
    btImport = new QPushButton(QStringLiteral("CSV 가져오기(&I)..."), body);
    btImport->setObjectName(QStringLiteral("btImport"));
    bottom->addWidget(lbCount, 1);
    bottom->addWidget(btExport);
    bottom->addWidget(btImport);
    layout->addLayout(bottom);
    SetPaneBody(this, body);

    // Each keystroke refilters and updates the count label.
    connect(eFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        Model->SetFilter(text);
        showCount();
    });
    connect(tvTable, &QAbstractItemView::clicked, this, [this](const QModelIndex &cell) {
        // A click with Shift or Ctrl makes a block of cells; a plain click turns one over.
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            ToggleCell(cell);
    });
    // Moving the current row reveals its node in the tree.
    connect(tvTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TPermissionTable::followCurrentNode);
    connect(btExport, &QPushButton::clicked, this, &TPermissionTable::ExportAsked);
    connect(btImport, &QPushButton::clicked, this, &TPermissionTable::ImportAsked);

    // Steps done and undone change masks and captions; nodes added, removed
    // or moved change the rows, read again once control returns to the loop.
    connect(main.UndoStack, &QUndoStack::indexChanged, Model, &TPermissionModel::ValuesChanged);
    // A single-shot timer with zero interval folds many tree signals in one pass into one reload,
    // run after control returns to the event loop.
    FReload.setSingleShot(true);
    FReload.setInterval(0);
    connect(&FReload, &QTimer::timeout, this, &TPermissionTable::reload);
    const QAbstractItemModel *nodes = main.TreeList->model();
    connect(nodes, &QAbstractItemModel::rowsInserted, this, &TPermissionTable::scheduleReload);
    connect(nodes, &QAbstractItemModel::rowsMoved, this, &TPermissionTable::scheduleReload);
    // Nodes that go may be deleted: the rows that show them go at once.
    const auto forget = [this] {
        Model->Forget();
        scheduleReload();
    };
    // These fire before nodes go, move or are reset, so no row keeps a pointer to a deleted node.
    connect(nodes, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(nodes, &QAbstractItemModel::rowsAboutToBeMoved, this, forget);
    connect(nodes, &QAbstractItemModel::modelAboutToBeReset, this, forget);
}

// A hidden pane only marks the reload as due; showEvent runs it when the pane appears.
void TPermissionTable::scheduleReload()
{
    FDue = true;
    if (isVisible())
        FReload.start();
}

// Clears the due flag and stops a pending timer, so a direct call from showEvent or ChangeCells is
// not followed by a second reload.
void TPermissionTable::reload()
{
    FDue = false;
    FReload.stop();
    Model->Reload();
    fitHeaders();
    showCount();
}

// Widths only grow. The loop starts at the code column, so the caption column keeps its width.
void TPermissionTable::fitHeaders()
{
    // Every header whole: a column is at least as wide as its name (group
    // names come from the settings and may be long).
    const QFontMetrics metrics = tvTable->horizontalHeader()->fontMetrics();
    const int padding = 2 * metrics.height();
    for (int c = TPermissionModel::kCodeColumn; c < Model->columnCount(); ++c) {
        const QString name = Model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int wanted = metrics.horizontalAdvance(name) + padding;
        if (tvTable->columnWidth(c) < wanted)
            tvTable->setColumnWidth(c, wanted);
    }
}

void TPermissionTable::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    if (FDue)
        reload();
}

void TPermissionTable::showCount()
{
    lbCount->setText(QStringLiteral("메뉴 %1개").arg(Model->rowCount()));
}

void TPermissionTable::followCurrentNode()
{
    if (QTreeWidgetItem *node = Model->Node(tvTable->currentIndex().row()))
        RevealNode(node);
}

// Runs a due reload first so that row numbers refer to current nodes. The map orders rows
// ascending, which is tree order. Masks are planned per entry, so an entry reached twice (by its
// own row and by an ancestor's cascade) ends with its last plan. Returns false, pushing no step,
// when no planned mask differs from the entry's current one.
bool TPermissionTable::ChangeCells(const QModelIndexList &cells, bool set)
{
    if (FDue)
        reload();
    // The bits to change per row, rows in tree order.
    std::map<int, qint32> bitsOfRow;
    for (const QModelIndex &cell : cells) {
        const int bit = Model->BitOfColumn(cell.column());
        if (bit >= 0 && Model->Node(cell.row()))
            bitsOfRow[cell.row()] |= qint32(1) << bit;
    }
    // Masks planned so far, and the entries in the order first planned.
    QHash<TMenuCollectionItem *, qint32> planned;
    std::vector<TMenuCollectionItem *> order;
    auto plan = [&](TMenuCollectionItem *entry, qint32 mask) {
        if (!planned.contains(entry))
            order.push_back(entry);
        planned.insert(entry, mask);
    };
    QTreeWidgetItem *first = nullptr;
    for (const auto &[row, bits] : bitsOfRow) {
        QTreeWidgetItem *node = Model->Node(row);
        TMenuCollectionItem *entry = NodeEntry(node);
        // An entry already planned, for example by an ancestor's cascade, builds on that plan
        // rather than on its stored mask.
        const qint32 before = planned.value(entry, entry->Permission());
        // Example: a mask of 0b0101 with bits 0b0010 set gives 0b0111. Cleared instead, 0b0111
        // gives 0b0101.
        const qint32 after = set ? (before | bits) : (before & ~bits);
        plan(entry, after);
        if (!first)
            first = node;
        if (!cbCascade->isChecked())
            continue;
        QTreeWidgetItem *const end = NodeAfterSubtree(node);
        // Cascade gives every descendant the whole new mask, not just the changed bits. The
        // iterator walks the subtree in pre-order up to NodeAfterSubtree.
        for (QTreeWidgetItemIterator it(node); *it != end; ++it)
            if (*it != node)
                plan(NodeEntry(*it), after);
    }
    std::vector<TMaskCommand::Change> changes;
    for (TMenuCollectionItem *entry : order)
        if (planned.value(entry) != entry->Permission())
            changes.push_back({entry, entry->Permission(), planned.value(entry)});
    if (changes.empty())
        return false;
    FMain.UndoStack->push(new TMaskCommand(FMain, QStringLiteral("권한"), std::move(changes), first));
    return true;
}

// Sets the bit if it is clear and clears it if it is set. Returns false for a non-group cell or a
// row without a node.
bool TPermissionTable::ToggleCell(const QModelIndex &cell)
{
    const int bit = Model->BitOfColumn(cell.column());
    QTreeWidgetItem *node = Model->Node(cell.row());
    if (bit < 0 || !node)
        return false;
    return ChangeCells({cell}, ((NodeEntry(node)->Permission() >> bit) & 1) == 0);
}

// If every selected group cell is already checked, all of them are cleared; otherwise all are set.
// Non-group cells are ignored. An empty selection leaves allSet true, but ChangeCells gets no
// cells and returns false.
bool TPermissionTable::SpaceOnSelection()
{
    const QModelIndexList cells = tvTable->selectionModel()->selectedIndexes();
    bool allSet = true;
    for (const QModelIndex &cell : cells) {
        const int bit = Model->BitOfColumn(cell.column());
        if (bit >= 0 && ((NodeEntry(Model->Node(cell.row()))->Permission() >> bit) & 1) == 0) {
            allSet = false;
            break;
        }
    }
    return ChangeCells(cells, !allSet);
}

// Only Space without modifiers is consumed; every other event goes on as usual.
bool TPermissionTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvTable && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        SpaceOnSelection();
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

bool TPermissionTable::ExportCsv(const QString &fileName)
{
    const TDocumentList document = CopyDocument(*FMain.TreeList);
    // The old file stays as it was when any part of the write fails.
    TVrelSaveFile file(fileName);
    // The write goes through TVrelSaveFile, and only Commit replaces the target.
    if (!file.Open() || !file.Write(WritePermissionCsv(*document.Items, groupNames())) || !file.Commit()) {
        Prompter().ShowError(QStringLiteral("%1\n\nCSV 파일을 쓸 수 없습니다: %2")
                                 .arg(QDir::toNativeSeparators(fileName), file.ErrorString()));
        return false;
    }
    return true;
}

// The whole file is read and planned against a copy of the document. Any error changes nothing and
// shows at most 20 errors. Otherwise all changes become one undo step, named after the import.
// Rows that matched no single menu are reported as skipped. Returns true only when a step was
// pushed.
bool TPermissionTable::ImportCsv(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompter().ShowError(QStringLiteral("%1\n\nCSV 파일을 열 수 없습니다: %2")
                                 .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    const QByteArray csv = file.readAll();
    const TDocumentList document = CopyDocument(*FMain.TreeList);
    const TPermissionCsvPlan plan = ReadPermissionCsv(csv, *document.Items, groupNames());
    const QString name = QDir::toNativeSeparators(fileName);
    if (!plan.Errors.empty()) {
        Prompter().ShowError(QStringLiteral("%1\n\n이 파일에 잘못된 곳이 있어 아무 권한도 바꾸지 않았습니다.\n%2")
                                 .arg(name, findingsText(plan.Errors)));
        return false;
    }
    std::vector<TMaskCommand::Change> changes;
    changes.reserve(plan.Changes.size());
    for (const TMaskChange &change : plan.Changes)
        changes.push_back({NodeEntry(document.Nodes[size_t(change.Index)]), change.OldMask, change.NewMask});
    const bool applied = !changes.empty();
    if (applied) {
        QTreeWidgetItem *first = document.Nodes[size_t(plan.Changes.front().Index)];
        FMain.UndoStack->push(new TMaskCommand(FMain, QStringLiteral("CSV 권한 가져오기"), std::move(changes), first));
    }
    QString report = applied ? QStringLiteral("메뉴 %1개의 권한을 바꾸었습니다.").arg(plan.Changes.size())
                             : QStringLiteral("바뀐 권한이 없습니다.");
    if (!plan.Skipped.empty())
        report += QStringLiteral("\n\n맞는 메뉴를 하나로 정할 수 없어 건너뛴 행:\n") + findingsText(plan.Skipped);
    Prompter().ShowMessage(QStringLiteral("%1\n\n%2").arg(name, report));
    return applied;
}

// A document "main.mnu" suggests "main 권한.csv"; with no file the name is "메뉴 권한.csv".
// BesideDocument decides the folder.
QString TPermissionTable::suggestedCsv() const
{
    const QString document = FMain.CurrentFile;
    const QString base = document.isEmpty() ? QStringLiteral("메뉴") : QFileInfo(document).completeBaseName();
    return BesideDocument(document, base + QStringLiteral(" 권한.csv"));
}

void TPermissionTable::ExportAsked()
{
    // start stays alive while the dialog runs, which gives the dialog its suggested name.
    const TFileDialogStart start(suggestedCsv());
    const QString fileName = Prompter().SaveFileName(kCsvFilter, kCsvSuffix);
    // Reported is emitted only after a successful export; a failure has already been shown by
    // ExportCsv.
    if (!fileName.isEmpty() && ExportCsv(fileName))
        emit Reported(QStringLiteral("권한표를 %1에 내보냈습니다.").arg(QDir::toNativeSeparators(fileName)));
}

void TPermissionTable::ImportAsked()
{
    const TFileDialogStart start(suggestedCsv());
    const QString fileName = Prompter().OpenFileName(kCsvFilter, kCsvSuffix);
    if (!fileName.isEmpty())
        ImportCsv(fileName);
}
