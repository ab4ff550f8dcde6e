#include "Compare.h"

#include "DocumentList.h"
#include "TextRows.h"
#include "vrelMenu.h"
#include "vrelMenuDiff.h"
#include "vrelMenuOutline.h"

#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString kindText(TMenuChangeKind kind)
{
    switch (kind) {
    case TMenuChangeKind::Added:
        return QStringLiteral("추가");
    case TMenuChangeKind::Removed:
        return QStringLiteral("삭제");
    case TMenuChangeKind::Moved:
        return QStringLiteral("이동");
    case TMenuChangeKind::Changed:
        return QStringLiteral("변경");
    }
    return {};
}

QString topLevelOr(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("(맨 위)") : path;
}

// What a difference is, in a line.
QString detailText(const TMenuChange &change)
{
    switch (change.Kind) {
    case TMenuChangeKind::Added:
        return QStringLiteral("%1 아래 %2번째").arg(topLevelOr(change.New.ParentPath)).arg(change.New.Position + 1);
    case TMenuChangeKind::Removed:
        return QStringLiteral("%1 아래 %2번째에 있었음").arg(topLevelOr(change.Old.ParentPath)).arg(change.Old.Position + 1);
    case TMenuChangeKind::Moved:
        return QStringLiteral("%1 아래 %2번째 → %3 아래 %4번째")
            .arg(topLevelOr(change.Old.ParentPath))
            .arg(change.Old.Position + 1)
            .arg(topLevelOr(change.New.ParentPath))
            .arg(change.New.Position + 1);
    case TMenuChangeKind::Changed:
        return QStringLiteral("%1: %2 → %3")
            .arg(QString::fromLatin1(change.Property), change.OldValue, change.NewValue);
    }
    return {};
}

} // namespace

TComparePane::TComparePane(QTreeWidget &document, QWidget *parent)
    : QDockWidget(QStringLiteral("비교"), parent), FDocument(document)
{
    setObjectName(QStringLiteral("ComparePane"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    Summary = new QLabel(body);
    Summary->setObjectName(QStringLiteral("Summary"));
    Summary->setWordWrap(true);
    List = new QTreeWidget(body);
    List->setObjectName(QStringLiteral("List"));
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    PadTextRows(List);
    List->setHeaderLabels({QStringLiteral("종류"), QStringLiteral("메뉴"), QStringLiteral("내용")});
    List->header()->setStretchLastSection(true);
    layout->addWidget(Summary);
    layout->addWidget(List, 1);
    setWidget(body);
    // Enter, a double click, or moving through the list with the keys.
    connect(List, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *row) { ShowDifference(List->indexOfTopLevelItem(row)); });
    connect(List, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *row) { ShowDifference(List->indexOfTopLevelItem(row)); });
}

void TComparePane::Compare(const TMenuCollection &older, const QString &fileName)
{
    const TDocumentList document = CopyDocument(FDocument);
    const std::vector<TMenuChange> changes = DiffMenus(older, *document.Items);
    Clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(changes.size()));
    FEntries.reserve(changes.size());
    // A removed entry is shown at its old parent when the document still has
    // an entry of that caption path.
    QHash<QString, qsizetype> indexOfPath;
    const bool anyRemoved = std::any_of(changes.begin(), changes.end(),
                                        [](const TMenuChange &c) { return c.Kind == TMenuChangeKind::Removed; });
    if (anyRemoved) {
        const std::vector<QString> paths = TMenuOutline(*document.Items).CaptionPaths();
        for (size_t i = 0; i < paths.size(); ++i)
            indexOfPath.insert(paths[i], qsizetype(i));
    }
    for (const TMenuChange &change : changes) {
        const TMenuPlace &place = change.New.IsSet() ? change.New : change.Old;
        auto *row = new QTreeWidgetItem({kindText(change.Kind), place.Path, detailText(change)});
        row->setToolTip(2, row->text(2));
        rows << row;
        qsizetype index = change.New.Index;
        if (!change.New.IsSet())
            index = indexOfPath.value(change.Old.ParentPath, -1);
        FEntries.push_back(index >= 0 ? NodeEntry(document.Nodes[size_t(index)]) : nullptr);
    }
    List->addTopLevelItems(rows);
    List->resizeColumnToContents(0);
    const QString name = QDir::toNativeSeparators(fileName);
    FSummaryText = changes.empty()
                       ? QStringLiteral("%1과(와) 차이가 없습니다.").arg(name)
                       : QStringLiteral("%1과(와) 차이 %2건").arg(name, QString::number(changes.size()));
    Summary->setText(FSummaryText);
}

void TComparePane::MarkOutdated()
{
    if (!FSummaryText.isEmpty())
        Summary->setText(FSummaryText + QStringLiteral(" 메뉴가 바뀌었습니다: 다시 비교하십시오."));
}

void TComparePane::Clear()
{
    List->clear();
    FEntries.clear();
    FSummaryText.clear();
    Summary->clear();
}

bool TComparePane::ShowDifference(int row)
{
    if (row < 0 || size_t(row) >= FEntries.size())
        return false;
    QTreeWidgetItem *node = FEntries[size_t(row)] ? NodeOfEntry(FDocument, FEntries[size_t(row)]) : nullptr;
    if (!node) {
        Summary->setText(FSummaryText + QStringLiteral(" 이 메뉴는 문서에 없습니다."));
        return false;
    }
    RevealNode(node);
    return true;
}
