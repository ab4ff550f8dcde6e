#include "Problems.h"

#include "vrelMenu.h"
#include "vrelMenuCheck.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The document's entries in pre-order, each with its parent's index, and the
// node of each.
void collectEntries(QTreeWidget *document, std::vector<TMenuCheckEntry> &entries,
                    std::vector<QTreeWidgetItem *> &nodes)
{
    std::vector<std::pair<QTreeWidgetItem *, qsizetype>> pending;
    for (int i = document->topLevelItemCount() - 1; i >= 0; --i)
        pending.emplace_back(document->topLevelItem(i), -1);
    while (!pending.empty()) {
        const auto [node, parent] = pending.back();
        pending.pop_back();
        const auto index = qsizetype(entries.size());
        entries.push_back({NodeEntry(node), parent});
        nodes.push_back(node);
        for (int c = node->childCount() - 1; c >= 0; --c)
            pending.emplace_back(node->child(c), index);
    }
}

} // namespace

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
    List = new QTreeWidget(body);
    List->setObjectName(QStringLiteral("lvProblems"));
    List->setColumnCount(2);
    List->setHeaderLabels({QStringLiteral("메뉴"), QStringLiteral("문제")});
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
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
    setWidget(body);
    connect(List, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *row) {
        Detail->setText(row ? row->text(0) + QStringLiteral(": ") + row->text(1) : QString());
    });
    connect(List, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *row) { ShowFinding(List->indexOfTopLevelItem(row)); });
}

void TProblemList::RunChecks(const TMenuCheckOptions &options)
{
    std::vector<TMenuCheckEntry> entries;
    std::vector<QTreeWidgetItem *> nodes;
    collectEntries(FDocument, entries, nodes);
    const std::vector<TMenuFinding> findings = CheckMenuTree(entries, options);

    List->clear();
    Detail->clear();
    FEntries.clear();
    FEntries.reserve(findings.size());
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(findings.size()));
    for (const TMenuFinding &f : findings) {
        const TMenuCollectionItem *entry = entries[size_t(f.Entry)].Item;
        auto *row = new QTreeWidgetItem({nodes[size_t(f.Entry)]->text(0), f.Text});
        row->setToolTip(1, f.Text);
        rows.append(row);
        FEntries.push_back(entry);
    }
    List->addTopLevelItems(rows);
    FSummaryText = findings.empty() ? QStringLiteral("문제가 없습니다.")
                                    : QStringLiteral("문제 %1건. 두 번 누르면 그 메뉴로 갑니다.").arg(findings.size());
    if (options.ModuleDir.isEmpty())
        FSummaryText += QStringLiteral(" 모듈 폴더가 정해지지 않아 모듈 파일은 검사하지 않았습니다 (편집 → 옵션 → 검사).");
    Summary->setText(FSummaryText);
    show();
    raise();
}

void TProblemList::MarkOutdated()
{
    if (!FSummaryText.isEmpty())
        Summary->setText(FSummaryText + QStringLiteral(" 메뉴가 바뀌었습니다: 다시 검사하십시오 (F7)."));
}

void TProblemList::Clear()
{
    List->clear();
    Detail->clear();
    FEntries.clear();
    FSummaryText.clear();
    Summary->clear();
}

bool TProblemList::ShowFinding(int row)
{
    if (row < 0 || size_t(row) >= FEntries.size())
        return false;
    const TMenuCollectionItem *wanted = FEntries[size_t(row)];
    for (QTreeWidgetItemIterator it(FDocument); *it; ++it) {
        if (NodeEntry(*it) != wanted)
            continue;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            p->setExpanded(true);
        FDocument->setCurrentItem(*it);
        (*it)->setSelected(true);
        FDocument->scrollToItem(*it);
        FDocument->setFocus();
        return true;
    }
    Summary->setText(QStringLiteral("이 메뉴는 이제 없습니다: 다시 검사하십시오 (F7)."));
    return false;
}
