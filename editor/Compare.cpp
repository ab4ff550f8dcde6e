/*
 * Lists what changed between a menu read from a file and the open document. Compare copies the
 * tree into a flat collection with CopyDocument, hands it and the older collection to DiffMenus,
 * and adds one list row per change: its kind, its caption path and a one-line detail. Beside each
 * row, FEntries keeps the entry of the document node the row points at. A click or Enter looks
 * that entry up again in the live tree with NodeOfEntry and reveals it. FSummaryText keeps the
 * plain summary, so MarkOutdated and ShowDifference can add a note to it without the notes piling
 * up.
 */
#include "Compare.h"

#include "DocumentList.h"
#include "ScreenFit.h"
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

// The text of the list's first column. A value outside the four cases gives an empty string.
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

// An empty parent path stands for the top level of the menu.
QString topLevelOr(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("(맨 위)") : path;
}

// A stored property by the name the property dialog gives its field.
QString propertyName(const QByteArray &property)
{
    // Keyed by the stored property name. Both "Buttons" and "Options" show as the same field
    // label. A name not in the table is shown as its own Latin-1 bytes.
    static const QHash<QByteArray, QString> names{
        {"Buttons", QStringLiteral("화면옵션")},
        {"Cache", QStringLiteral("프로그램 기동시 DLL을 미리 로드함")},
        {"Caption", QStringLiteral("메뉴명")},
        {"Checked", QStringLiteral("선택상태")},
        {"Command", QStringLiteral("서비스 코드")},
        {"Count", QStringLiteral("하위 메뉴 수")},
        {"Enabled", QStringLiteral("활성상태")},
        {"Group", QStringLiteral("메뉴그룹")},
        {"GroupIndex", QStringLiteral("그룹번호")},
        {"Hidden", QStringLiteral("메뉴 감춤")},
        {"Hint", QStringLiteral("힌트")},
        {"HotKey", QStringLiteral("단축키")},
        {"ImageIndex", QStringLiteral("아이콘 종류")},
        {"MenuStyle", QStringLiteral("메뉴종류")},
        {"ModuleName", QStringLiteral("모듈명")},
        {"Options", QStringLiteral("화면옵션")},
        {"Parameters", QStringLiteral("파라메터")},
        {"Path", QStringLiteral("경로(URL)")},
        {"Permission", QStringLiteral("사용권한")},
        {"RunStyle", QStringLiteral("실행방법")},
        {"ScreenStyle", QStringLiteral("화면속성")},
        {"Search", QStringLiteral("검색 가능")},
        {"ShortCaption", QStringLiteral("단축메뉴명")},
        {"TabIndex", QStringLiteral("탭 번호")},
        {"Tag", QStringLiteral("태그번호")},
        {"Toogle", QStringLiteral("선택/비선택 반복")},
        {"Top", QStringLiteral("최상위 메뉴")},
        {"UnLoad", QStringLiteral("가비지 콜렉션에서 제외")},
        {"Visible", QStringLiteral("보임")},
    };
    return names.value(property, QString::fromLatin1(property));
}

// A property's value as the list shows it: an empty one is said to be empty.
QString valueText(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("(없음)") : value;
}

// What a difference is, in a line.
QString detailText(const TMenuChange &change)
{
    switch (change.Kind) {
    case TMenuChangeKind::Added:
        // Positions are counted from zero, so 1 is added: an entry added first under the top level
        // reads "(맨 위) 아래 1번째".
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
        // The three strings go into one arg call, which fills all three markers in a single pass,
        // so a '%' inside a value is never taken for a marker.
        return QStringLiteral("%1: %2 → %3")
            .arg(propertyName(change.Property), valueText(change.OldValue), valueText(change.NewValue));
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
    // Paths of entries deep in the tree differ at their end: the middle gives way.
    List->setTextElideMode(Qt::ElideMiddle);
    layout->addWidget(Summary);
    layout->addWidget(List, 1);
    // Every widget is parented to body, so body owns them and the pane frees them with itself.
    SetPaneBody(this, body);
    // Enter, a double click, or moving through the list with the keys.
    connect(List, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *row) { ShowDifference(List->indexOfTopLevelItem(row)); });
    // Rows have no children, so indexOfTopLevelItem finds every row; a -1 is turned away by
    // ShowDifference anyway.
    connect(List, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *row) { ShowDifference(List->indexOfTopLevelItem(row)); });
}

void TComparePane::Compare(const TMenuCollection &older, const QString &fileName)
{
    // DocumentList.h says Nodes[i] and the copied entry i belong together. That is why a change's
    // New.Index can pick out a node of document.Nodes below.
    const TDocumentList document = CopyDocument(FDocument);
    const std::vector<TMenuChange> changes = DiffMenus(older, *document.Items);
    // Cleared first, so that row i of List and FEntries[i] start together from zero and stay the
    // same length.
    Clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(qsizetype(changes.size()));
    FEntries.reserve(changes.size());
    // A removed entry is shown at its old parent when the document still has
    // an entry of that caption path.
    QHash<QString, qsizetype> indexOfPath;
    // CaptionPaths walks the whole document, so the path index is built only when some change is a
    // removal that needs it.
    const bool anyRemoved = std::any_of(changes.begin(), changes.end(),
                                        [](const TMenuChange &c) { return c.Kind == TMenuChangeKind::Removed; });
    if (anyRemoved) {
        const std::vector<QString> paths = TMenuOutline(*document.Items).CaptionPaths();
        for (size_t i = 0; i < paths.size(); ++i)
            indexOfPath.insert(paths[i], qsizetype(i));
    }
    for (const TMenuChange &change : changes) {
        // A removed entry has no new place, so its row shows where it used to be.
        const TMenuPlace &place = change.New.IsSet() ? change.New : change.Old;
        auto *row = new QTreeWidgetItem({kindText(change.Kind), place.Path, detailText(change)});
        row->setToolTip(1, row->text(1));
        row->setToolTip(2, row->text(2));
        rows << row;
        qsizetype index = change.New.Index;
        if (!change.New.IsSet())
            index = indexOfPath.value(change.Old.ParentPath, -1);
        // Only the entry pointer is kept, not the node. ShowDifference searches the live tree for
        // it, so a node deleted since the comparison is never touched through this list.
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
    // Nothing is marked when no comparison is shown: Clear empties FSummaryText. Because the note
    // is added to FSummaryText and not to the label, calling this again does not repeat it.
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
    // Turns away -1 and any row past the end of FEntries.
    if (row < 0 || size_t(row) >= FEntries.size())
        return false;
    // A null entry means a removal whose old parent is not in the document.
    QTreeWidgetItem *node = FEntries[size_t(row)] ? NodeOfEntry(FDocument, FEntries[size_t(row)]) : nullptr;
    if (!node) {
        // Built from FSummaryText, so clicking several such rows shows one note, not a growing
        // chain.
        Summary->setText(FSummaryText + QStringLiteral(" 이 메뉴는 문서에 없습니다."));
        return false;
    }
    RevealNode(node);
    return true;
}
