/*
 * Runs the menu checks over the document tree and lists their findings in a dock pane.
 * collectEntries flattens the tree into entries that each know their parent, check hands them with
 * the options kept by RunChecks to CheckMenuTree, and TFindingModel receives the findings as plain
 * rows. DocumentChanged and showEvent share FDue and the zero-interval single-shot FRun, so edits
 * made while the list has run are checked again once, and only while the pane is visible.
 * ShowFinding maps a row back to its tree node by comparing entry pointers. Clear drops the
 * options, which turns DocumentChanged off until the next RunChecks.
 */
#include "Problems.h"

#include "ScreenFit.h"
#include "TextRows.h"
#include "vrelMenu.h"
#include "vrelMenuCheck.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

// The document's entries in pre-order, each with its parent's index.
void collectEntries(QTreeWidget *document, std::vector<TMenuCheckEntry> &entries)
{
    // A stack: top-level items go in last-first so the first pops first, which gives pre-order.
    // Example: top-level A and B, A with child A1: push B, A; pop A (index 0), push A1 with parent
    // 0; pop A1 (index 1); pop B (index 2, parent -1).
    std::vector<std::pair<QTreeWidgetItem *, qsizetype>> pending;
    for (int i = document->topLevelItemCount() - 1; i >= 0; --i)
        pending.emplace_back(document->topLevelItem(i), -1);
    while (!pending.empty()) {
        const auto [node, parent] = pending.back();
        pending.pop_back();
        // The index is taken before the push, so it is this entry's position, and the children
        // record it as their parent.
        const auto index = qsizetype(entries.size());
        entries.push_back({NodeEntry(node), parent});
        for (int c = node->childCount() - 1; c >= 0; --c)
            pending.emplace_back(node->child(c), index);
    }
}

} // namespace

void TFindingModel::Reset(std::vector<TRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

int TFindingModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows and columns, so no row ever shows children.
    return parent.isValid() ? 0 : int(FRows.size());
}

int TFindingModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TFindingModel::data(const QModelIndex &index, int role) const
{
    // A view can ask with an index that a Reset has just made stale; rows past the end get no
    // data.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const TRow &row = FRows[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? row.Menu : row.Text;
    if (role == Qt::ToolTipRole && index.column() == 1)
        return row.Text;
    return QVariant();
}

QVariant TFindingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? QStringLiteral("메뉴") : QStringLiteral("문제");
}

TProblemList::TProblemList(QTreeWidget *document, QWidget *parent)
    : QDockWidget(QStringLiteral("검사 결과"), parent), FDocument(document)
{
    setObjectName(QStringLiteral("dockProblems"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    Summary = new QLabel(body);
    Summary->setObjectName(QStringLiteral("lblProblems"));
    Summary->setWordWrap(true);
    Findings = new TFindingModel(this);
    List = new QTreeView(body);
    List->setObjectName(QStringLiteral("lvProblems"));
    List->setModel(Findings);
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    PadTextRows(List);
    List->setWordWrap(false);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->header()->setStretchLastSection(true);
    List->setColumnWidth(0, 160);
    // The whole text of the chosen finding, which the narrow column cuts.
    Detail = new QLabel(body);
    Detail->setObjectName(QStringLiteral("lblProblem"));
    Detail->setWordWrap(true);
    Detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Summary);
    layout->addWidget(List, 1);
    layout->addWidget(Detail);
    SetPaneBody(this, body);
    connect(List->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // Reset leaves no current row, so Detail is emptied whenever the list is rebuilt without a
        // selection.
        const auto *row = current.isValid() ? &Findings->Row(current.row()) : nullptr;
        Detail->setText(row ? row->Menu + QStringLiteral(": ") + row->Text : QString());
    });
    connect(List, &QAbstractItemView::activated, this, [this](const QModelIndex &index) { ShowFinding(index.row()); });
    // With a zero interval the run happens once control returns to the event loop; start() on a
    // running timer restarts it, so many changes in one pass give one check.
    FRun.setSingleShot(true);
    FRun.setInterval(0);
    connect(&FRun, &QTimer::timeout, this, &TProblemList::check);
}

TProblemList::~TProblemList() = default;

void TProblemList::RunChecks(const TMenuCheckOptions &options)
{
    FOptions = std::make_unique<TMenuCheckOptions>(options);
    check();
    show();
    raise();
}

void TProblemList::DocumentChanged()
{
    // Before the first RunChecks, or after Clear, there are no options, so nothing is marked due.
    if (!FOptions)
        return;
    FDue = true;
    if (isVisible())
        FRun.start();
}

void TProblemList::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    // A change made while hidden only set FDue; the check runs now that the pane shows.
    if (FDue)
        FRun.start();
}

void TProblemList::check()
{
    // Stopping the timer keeps a run that DocumentChanged scheduled from repeating right after
    // RunChecks called check directly.
    FRun.stop();
    FDue = false;
    std::vector<TMenuCheckEntry> entries;
    collectEntries(FDocument, entries);
    const std::vector<TMenuFinding> findings = CheckMenuTree(entries, *FOptions);

    // The chosen row is copied by value before Reset replaces the rows; it is found again by entry
    // pointer and text, first match only.
    const QModelIndex current = List->currentIndex();
    const std::optional<TFindingModel::TRow> chosen =
        current.isValid() ? std::optional(Findings->Row(current.row())) : std::nullopt;
    Detail->clear();
    std::vector<TFindingModel::TRow> rows;
    rows.reserve(findings.size());
    int chosenRow = -1;
    for (const TMenuFinding &f : findings) {
        // The tree shows each entry by its caption.
        const TMenuCollectionItem *entry = entries[size_t(f.Entry)].Item;
        if (chosen && chosenRow < 0 && entry == chosen->Entry && f.Text == chosen->Text)
            chosenRow = int(rows.size());
        rows.push_back({entry->Caption(), f.Text, entry});
    }
    Findings->Reset(std::move(rows));
    QString summary = findings.empty() ? QStringLiteral("문제가 없습니다.")
                                       : QStringLiteral("문제 %1건. 두 번 누르면 그 메뉴로 갑니다.").arg(findings.size());
    if (FOptions->ModuleDir.isEmpty())
        summary += QStringLiteral(" 모듈 폴더가 정해지지 않아 모듈 파일은 검사하지 않았습니다 (편집 → 옵션 → 검사).");
    Summary->setText(summary);
    if (chosenRow >= 0) {
        const QModelIndex row = Findings->index(chosenRow, 0);
        List->setCurrentIndex(row);
        List->scrollTo(row);
    }
}

void TProblemList::Clear()
{
    Findings->Reset({});
    Detail->clear();
    FOptions.reset();
    FDue = false;
    FRun.stop();
    Summary->clear();
}

bool TProblemList::ShowFinding(int row)
{
    if (row < 0 || row >= Findings->rowCount())
        return false;
    const TMenuCollectionItem *wanted = Findings->Row(row).Entry;
    // A linear walk over every tree node; when the entry was removed from the document no node
    // matches and the note below is shown.
    for (QTreeWidgetItemIterator it(FDocument); *it; ++it) {
        if (NodeEntry(*it) != wanted)
            continue;
        // Collapsed ancestors are opened so that scrollToItem can bring the node into view.
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            p->setExpanded(true);
        FDocument->setCurrentItem(*it);
        (*it)->setSelected(true);
        FDocument->scrollToItem(*it);
        FDocument->setFocus();
        return true;
    }
    Summary->setText(QStringLiteral("이 메뉴는 이제 없습니다."));
    return false;
}
