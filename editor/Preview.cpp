/*
 * Drives the group preview pane. It copies the document into a flat menu collection in file order
 * and asks the menu manager to list the items a menu bar would get at the chosen level and mode.
 * It shows those items as a tree through `TBuiltMenuModel`. A change to the level, the mode, the
 * group boxes or the document only marks a build as due and starts a zero-interval single-shot
 * timer, so several changes in one pass of the event loop cost one build, and a hidden pane builds
 * nothing. `FNodes` and `FEntryOfNode` map file positions and tree nodes both ways, so a clicked
 * row reports its node through `EntryChosen` and the current node is shown as a row.
 * `ExplainReach` turns the visibility verdict for the current node into the sentence under the
 * menu.
 */
#include "Preview.h"

#include "Global.h"
#include "ScreenFit.h"
#include "TextRows.h"
#include "vrelErrors.h"
#include "vrelHash.h"
#include "vrelMenu.h"
#include "vrelVisibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The entries of `node` and its ancestors, top-level first, copied into
// `scratch` with their child counts as the tree has them (the document's
// entries keep the counts of the file they came from).
std::vector<const TMenuCollectionItem *> pathOf(const QTreeWidgetItem *node, TMenuCollection &scratch)
{
    // The walk up from `node` collects the nodes leaf first; the second loop runs in reverse so
    // that the copies are made top-level first. The returned pointers are to copies owned by
    // `scratch`, so the caller keeps `scratch` alive while it uses the path.
    std::vector<const QTreeWidgetItem *> nodes;
    for (const QTreeWidgetItem *n = node; n; n = n->parent())
        nodes.push_back(n);
    std::vector<const TMenuCollectionItem *> path;
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
        TMenuCollectionItem *copy = scratch.Add();
        copy->Assign(*NodeEntry(*n));
        copy->SetCount((*n)->childCount());
        path.push_back(copy);
    }
    return path;
}

QString quoted(const TMenuCollectionItem &entry)
{
    return u'\'' + TrimControl(entry.Caption()) + u'\'';
}

// The groups a permission allows, said as a clause.
QString allowedGroups(const TMenuCollectionItem &entry)
{
    // Only the low 16 bits are read. A mask of 0 gets its own clause instead of the "없음" that
    // `UserGroupsText` would give.
    const auto mask = quint16(entry.Permission() & 0xFFFF);
    if (mask == 0)
        return QStringLiteral("권한이 0이라 어느 그룹에도 허용되지 않습니다");
    return QStringLiteral("권한이 허용하는 그룹은 %1입니다").arg(UserGroupsText(mask));
}

// A menu item's text as the menu shows it: "&" marks the access key, "&&" is "&".
QString shownText(const TBuiltMenuItem &item)
{
    const QString &text = item.Text;
    // The common case returns the caption itself, with no new string built.
    if (!item.Checked && !text.contains(u'&'))
        return text; // shared, not copied: most captions have no access key
    QString shown;
    shown.reserve(text.size() + 2);
    if (item.Checked)
        shown += QStringLiteral("✓ ");
    // "&File" becomes "File" and "A&&B" becomes "A&B". A lone "&" at the very end is kept, because
    // no character follows it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Menus with up to this many shown items are shown wholly open.
constexpr int kOpenAllRows = 5000;

} // namespace

// The rows of the pane: the items a built menu bar shows, as the menu
// building lists them. Rows are kept level by level, the children of a row
// next to each other; a row names its entry by its position in file order
// (-1 for the window commands, which stand for no entry).
class TBuiltMenuModel : public QAbstractItemModel {
public:
    static constexpr int kEntryRole = Qt::UserRole;

    explicit TBuiltMenuModel(QObject *parent) : QAbstractItemModel(parent) {}

    // Takes the shown items of `built` (ListBuiltMenu's list): an item the
    // bar does not show hides its submenu with it.
    void Read(const std::vector<TBuiltMenuItem> &built, const QColor &greyed)
    {
        // `Read` builds every row in one pass; the view is told of a full reset instead of
        // row-by-row inserts.
        beginResetModel();
        FGreyed = greyed;
        FRows.clear();
        const size_t n = built.size();
        // The shown items of each menu in order, the bar's first: a parent
        // comes before its items in the list, so one pass counts and one
        // pass places them.
        std::vector<bool> shown(n);
        // This is a counting sort by menu. For built items A (parent -1), B (parent 0) and C
        // (parent -1), the counts give start = [0,2,1,0,0]. The prefix sums turn that into
        // [0,2,3,3,3], so the bar's items are kids[0..2) = A, C and A's menu holds kids[2..3) = B.
        std::vector<int> start(n + 2, 0); // menu m (the bar: 0, item i: i + 1) holds kids[start[m]..start[m+1])
        for (size_t i = 0; i < n; ++i) {
            const TBuiltMenuItem &item = built[i];
            // This relies on each parent coming earlier in the list: `shown[Parent]` must already
            // be known when its items are reached.
            shown[i] = item.Visible && (item.Parent < 0 || shown[size_t(item.Parent)]);
            if (shown[i])
                ++start[size_t(item.Parent + 1) + 1];
        }
        for (size_t m = 1; m < start.size(); ++m)
            start[m] += start[m - 1];
        std::vector<int> kids(size_t(start.back()));
        {
            // `next` holds one write cursor per menu. Filling in list order keeps each menu's
            // items in the order the building listed them.
            std::vector<int> next(start.begin(), start.end() - 1);
            for (size_t i = 0; i < n; ++i)
                if (shown[i])
                    kids[size_t(next[size_t(built[i].Parent + 1)]++)] = int(i);
        }
        FRows.reserve(kids.size());
        std::vector<int> itemOfRow;
        itemOfRow.reserve(kids.size());
        // Appends the shown items of one menu as rows under `parent`. When `reachable` is false
        // the items are greyed, and because `Usable` is passed on as the next `reachable`, so is
        // everything below them.
        auto add = [&](size_t menu, int parent, bool reachable) {
            for (int k = start[menu], position = 0; k < start[menu + 1]; ++k, ++position) {
                const TBuiltMenuItem &item = built[size_t(kids[size_t(k)])];
                Row row;
                row.Separator = item.Separator;
                if (!row.Separator) {
                    row.Text = shownText(item);
                    if (!item.ShortCut.isEmpty())
                        row.ShortCut = item.ShortCut.toString(QKeySequence::NativeText);
                }
                row.Entry = item.Entry;
                row.Parent = parent;
                row.Position = position;
                row.Usable = reachable && item.Enabled;
                FRows.push_back(std::move(row));
                itemOfRow.push_back(kids[size_t(k)]);
            }
        };
        add(0, -1, true);
        FTopCount = int(FRows.size());
        // The loop checks `FRows.size()` on every turn, so it also visits the rows `add` appends
        // while it runs; rows come out level by level, and each menu's items sit together.
        // `itemOfRow[i] + 1` is the menu number of row i's item.
        for (size_t i = 0; i < FRows.size(); ++i) {
            FRows[i].FirstChild = int(FRows.size());
            add(size_t(itemOfRow[i]) + 1, int(i), FRows[i].Usable);
            FRows[i].ChildCount = int(FRows.size()) - FRows[i].FirstChild;
        }
        // Indexed by entry number, with -1 where the bar shows no row. If two rows named the same
        // entry, the later row would win.
        FRowOfEntry.clear();
        for (size_t i = 0; i < FRows.size(); ++i) {
            const qsizetype entry = FRows[i].Entry;
            if (entry < 0)
                continue;
            if (size_t(entry) >= FRowOfEntry.size())
                FRowOfEntry.resize(size_t(entry) + 1, -1);
            FRowOfEntry[size_t(entry)] = int(i);
        }
        endResetModel();
    }

    // The row of an entry (by its position in file order); invalid when the
    // bar shows no item for it.
    QModelIndex RowOfEntry(qsizetype entry) const
    {
        if (entry < 0 || size_t(entry) >= FRowOfEntry.size() || FRowOfEntry[size_t(entry)] < 0)
            return {};
        const int r = FRowOfEntry[size_t(entry)];
        // The index's row is the position among its siblings; the internal id is the row's place
        // in `FRows`.
        return createIndex(FRows[size_t(r)].Position, 0, quintptr(r));
    }

    int TopCount() const { return FTopCount; }
    int Count() const { return int(FRows.size()); }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        // Column 1 holds the shortcut text.
        if (row < 0 || column < 0 || column > 1)
            return {};
        if (!parent.isValid())
            return row < FTopCount ? createIndex(row, column, quintptr(row)) : QModelIndex();
        const Row &p = FRows[parent.internalId()];
        return row < p.ChildCount ? createIndex(row, column, quintptr(p.FirstChild + row)) : QModelIndex();
    }

    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid())
            return {};
        const int p = FRows[child.internalId()].Parent;
        return p < 0 ? QModelIndex() : createIndex(FRows[size_t(p)].Position, 0, quintptr(p));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (!parent.isValid())
            return FTopCount;
        // Only column 0 has children, as tree views expect.
        return parent.column() == 0 ? FRows[parent.internalId()].ChildCount : 0;
    }

    int columnCount(const QModelIndex & = {}) const override { return 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const Row &row = FRows[index.internalId()];
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 1)
                return row.ShortCut;
            return row.Separator ? QStringLiteral("──────────") : row.Text;
        case Qt::ForegroundRole:
            // An empty `QVariant` leaves the view's own text colour.
            return row.Usable ? QVariant() : QVariant(FGreyed);
        case kEntryRole:
            return row.Entry;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Separators can't be selected, so clicking one chooses no node.
        return FRows[index.internalId()].Separator ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    // `FirstChild` and `ChildCount` describe a run of rows that lie together, because `add`
    // appends a whole menu at once.
    struct Row {
        QString Text, ShortCut;
        qsizetype Entry = -1;
        int Parent = -1;
        int Position = 0;
        int FirstChild = 0;
        int ChildCount = 0;
        bool Separator = false;
        bool Usable = true;
    };
    std::vector<Row> FRows;
    int FTopCount = 0;
    std::vector<int> FRowOfEntry;
    QColor FGreyed;
};


QString UserGroupsText(quint16 mask)
{
    // All sixteen bits set reads as "every group" instead of a list of names.
    if (mask == 0xFFFF)
        return QStringLiteral("모든 그룹");
    QStringList names;
    for (int bit = 0; bit < kUserGroupCount; ++bit)
        if (TestBit(mask, bit))
            names << (bit < UserGroupNames.size() ? UserGroupNames.at(bit) : QStringLiteral("Level %1").arg(bit + 1));
    return names.isEmpty() ? QStringLiteral("없음") : names.join(QStringLiteral(", "));
}

quint16 AncestorReach(const QTreeWidgetItem *node)
{
    std::vector<const TMenuCollectionItem *> ancestors;
    // The walk starts at the parent, so the node's own entry is left out; a null node gives an
    // empty list.
    for (const QTreeWidgetItem *n = node ? node->parent() : nullptr; n; n = n->parent())
        ancestors.push_back(NodeEntry(n));
    return ReachMask(ancestors);
}

QString ExplainReach(const QTreeWidgetItem *node, quint16 level, bool hideMode)
{
    // Without an entry, the label gets an empty text.
    if (!NodeEntry(node))
        return {};
    TMenuCollection scratch;
    // The path runs from the top-level menu down to the node, so `path.back()` is the node itself
    // and `Culprit` indexes into it, with 0 meaning the top-level menu.
    const std::vector<const TMenuCollectionItem *> path = pathOf(node, scratch);
    const TEntryVisibility v = EntryVisibility(path, level, hideMode);
    const QString subject = QStringLiteral("%1은(는) 레벨 %2에서 ").arg(quoted(*path.back())).arg(level);
    if (v.Cause == icNone)
        return subject + QStringLiteral("보이고 선택할 수 있습니다.");

    const TMenuCollectionItem &culprit = *path[size_t(v.Culprit)];
    const bool self = size_t(v.Culprit) == path.size() - 1;
    const QString who = self ? QStringLiteral("이 메뉴") :
        (v.Culprit == 0 ? QStringLiteral("최상위 메뉴 %1") : QStringLiteral("상위 메뉴 %1")).arg(quoted(culprit));
    // Any fault in an ancestor makes the node unreachable. The node's own Enabled being off, or
    // its group being missing in the dimmed mode, leaves it visible but not selectable. Its other
    // faults hide it.
    QString verdict;
    if (!self)
        verdict = QStringLiteral("닿을 수 없습니다");
    else if (v.Cause == icDisabled || (v.Cause == icNotGranted && !hideMode))
        verdict = QStringLiteral("보이지만 선택할 수 없습니다");
    else
        verdict = QStringLiteral("보이지 않습니다");

    QString cause;
    switch (v.Cause) {
    case icNotGranted:
        cause = self ? QStringLiteral("이 레벨에 없는 그룹의 메뉴입니다: %1.").arg(allowedGroups(culprit))
                     : QStringLiteral("%1이(가) 이 레벨에서 %2: 그 %3.")
                           .arg(who, hideMode ? QStringLiteral("숨겨집니다") : QStringLiteral("비활성입니다"),
                                allowedGroups(culprit));
        break;
    case icHidden:
        cause = QStringLiteral("%1에 Hidden이 켜져 있습니다.").arg(who);
        break;
    case icDisabled:
        cause = QStringLiteral("%1의 Enabled가 꺼져 있습니다.").arg(who);
        break;
    case icNoAdd:
        cause = self ? QStringLiteral("최상위 메뉴에 NoAdd가 설정되어 메뉴 막대에 들어가지 않습니다.")
                     : QStringLiteral("%1에 NoAdd가 설정되어 그 아래 전체가 메뉴 막대에 들어가지 않습니다.").arg(who);
        break;
    case icBadPermission:
        // The chained `arg` calls fill `%1` with the culprit and `%2` with its raw permission
        // value.
        cause = QStringLiteral("%1의 권한 값 %2이(가) 0~65535를 벗어나 메뉴를 만들다가 멈춥니다.")
                    .arg(who)
                    .arg(culprit.Permission());
        break;
    case icNone:
        break;
    }
    return subject + verdict + QStringLiteral(". ") + cause;
}

TPreviewPane::TPreviewPane(QTreeWidget &document, QWidget *parent)
    : QDockWidget(QStringLiteral("그룹별 보기"), parent), FDocument(document),
      FManager(std::make_unique<TVrelMenuManager>())
{
    setObjectName(QStringLiteral("PreviewDock"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

    auto *body = new QWidget(this);
    eLevel = new QSpinBox(body);
    eLevel->setObjectName(QStringLiteral("eLevel"));
    // The range matches the `quint16` level. Starting at 65535 agrees with every group box
    // starting ticked.
    eLevel->setRange(0, 65535);
    eLevel->setValue(65535);
    cbMode = new QComboBox(body);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    cbMode->addItems({QStringLiteral("감추기"), QStringLiteral("흐리게 표시")});
    cbMode->setToolTip(QStringLiteral("이 레벨에 허용되지 않은 메뉴를 감추거나 흐리게 보입니다"));

    // Two columns of eight user groups, as in the settings dialog.
    auto *groups = new QGridLayout;
    groups->setVerticalSpacing(2);
    for (int bit = 0; bit < kUserGroupCount; ++bit) {
        auto *box = new QCheckBox(body);
        // The names run cbGroup01, cbGroup02 and so on, zero-padded to two digits.
        box->setObjectName(QStringLiteral("cbGroup%1").arg(bit + 1, 2, 10, QLatin1Char('0')));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, &TPreviewPane::groupsTicked);
        cbGroups[size_t(bit)] = box;
        // Bits fill the first column and then the second: bit 9 goes to row 1, column 1.
        groups->addWidget(box, bit % 8, bit / 8);
    }
    showGroupNames();

    tvMenu = new QTreeView(body);
    tvMenu->setObjectName(QStringLiteral("tvMenu"));
    FRows = new TBuiltMenuModel(this);
    tvMenu->setModel(FRows);
    tvMenu->setHeaderHidden(true);
    tvMenu->header()->setStretchLastSection(false);
    tvMenu->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tvMenu->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tvMenu->setUniformRowHeights(true);
    PadTextRows(tvMenu);
    tvMenu->setToolTip(QStringLiteral("메뉴를 고르면 트리에서 그 메뉴가 선택됩니다"));

    lbReach = new QLabel(body);
    lbReach->setObjectName(QStringLiteral("lbReach"));
    lbReach->setWordWrap(true);
    lbReach->setFrameShape(QFrame::StyledPanel);
    lbReach->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Height for three lines of text plus 8 pixels of frame.
    lbReach->setMinimumHeight(3 * lbReach->fontMetrics().height() + 8);
    lbReach->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *form = new QFormLayout;
    auto *levelLabel = new QLabel(QStringLiteral("레벨(&B):"), body);
    levelLabel->setBuddy(eLevel);
    auto *modeLabel = new QLabel(QStringLiteral("허용되지 않은 메뉴(&M):"), body);
    modeLabel->setBuddy(cbMode);
    form->addRow(levelLabel, eLevel);
    form->addRow(modeLabel, cbMode);
    auto *groupsLabel = new QLabel(QStringLiteral("사용자 그룹(&G):"), body);
    groupsLabel->setBuddy(cbGroups[0]);
    auto *menuLabel = new QLabel(QStringLiteral("메뉴(&N):"), body);
    menuLabel->setBuddy(tvMenu);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(form);
    layout->addWidget(groupsLabel);
    layout->addLayout(groups);
    layout->addWidget(menuLabel);
    layout->addWidget(tvMenu, 1);
    layout->addWidget(lbReach);
    SetPaneBody(this, body);

    // A zero-interval single-shot timer runs the build once control returns to the event loop.
    // Every `schedule` call before that joins the same build.
    FBuild.setSingleShot(true);
    FBuild.setInterval(0);
    connect(&FBuild, &QTimer::timeout, this, &TPreviewPane::build);
    // `levelTyped` and `groupsTicked` each update the other control with its signals blocked, so
    // the two never call each other back.
    connect(eLevel, &QSpinBox::valueChanged, this, &TPreviewPane::levelTyped);
    connect(cbMode, &QComboBox::currentIndexChanged, this, &TPreviewPane::schedule);
    connect(tvMenu, &QTreeView::clicked, this, &TPreviewPane::choose);
    connect(tvMenu, &QTreeView::activated, this, &TPreviewPane::choose);
    // While the pane is hidden, the reach text is left alone; `showEvent` renews it.
    connect(&FDocument, &QTreeWidget::currentItemChanged, this, [this] {
        if (isVisible())
            showReach();
    });
}

TPreviewPane::~TPreviewPane() = default;

quint16 TPreviewPane::Level() const
{
    // The spin box's range keeps the value within `quint16`.
    return quint16(eLevel->value());
}

void TPreviewPane::SetLevel(quint16 level)
{
    eLevel->setValue(level);
}

bool TPreviewPane::HideMode() const
{
    // Index 0 is "감추기", the hiding mode.
    return cbMode->currentIndex() == 0;
}

void TPreviewPane::SetHideMode(bool hide)
{
    cbMode->setCurrentIndex(hide ? 0 : 1);
}

void TPreviewPane::DocumentChanged()
{
    schedule();
}

void TPreviewPane::schedule()
{
    // The flag is set even while the pane is hidden, so the build still happens later in
    // `showEvent` or `Refresh`.
    FDue = true;
    if (isVisible())
        FBuild.start();
}

void TPreviewPane::Refresh()
{
    // Builds at once, for a caller that needs the rows now; nothing is done when the rows are
    // current.
    if (FDue)
        build();
}

void TPreviewPane::showEvent(QShowEvent *event)
{
    QDockWidget::showEvent(event);
    makeRoom();
    // The group names can change while the pane is hidden. When no build is due, only the reach
    // text is renewed.
    showGroupNames();
    if (FDue)
        FBuild.start();
    else
        showReach();
}

void TPreviewPane::makeRoom()
{
    auto *main = qobject_cast<QMainWindow *>(parentWidget());
    // Widening happens only once per pane, and only when the pane is docked in a main window of
    // ordinary size.
    if (FMadeRoom || !main || isFloating() || main->isMaximized() || main->isFullScreen())
        return;
    FMadeRoom = true;
    // The window grows by the pane's width (at least 300), clamped to the screen's width and
    // shifted left if it would run off the right edge. A 1000-wide window at x 900 on a 1920-wide
    // screen becomes 1300 wide and moves to x 620.
    const int paneWidth = std::max(sizeHint().width(), 300);
    QRect frame = main->geometry();
    frame.setWidth(frame.width() + paneWidth);
    if (const QScreen *screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        frame.setWidth(std::min(frame.width(), room.width()));
        if (frame.right() > room.right())
            frame.moveRight(room.right());
    }
    main->setGeometry(frame);
    // The added width goes to this pane instead of being shared with the central widget.
    main->resizeDocks({this}, {paneWidth}, Qt::Horizontal);
}

void TPreviewPane::showGroupNames()
{
    for (int bit = 0; bit < kUserGroupCount; ++bit)
        cbGroups[size_t(bit)]->setText(bit < UserGroupNames.size() ? UserGroupNames.at(bit)
                                                                   : QStringLiteral("Level %1").arg(bit + 1));
}

void TPreviewPane::levelTyped(int level)
{
    for (int bit = 0; bit < kUserGroupCount; ++bit) {
        // Blocking each box keeps `groupsTicked` from running and writing the level back. Level 5
        // ticks the boxes for bits 0 and 2.
        const QSignalBlocker quiet(cbGroups[size_t(bit)]);
        cbGroups[size_t(bit)]->setChecked(TestBit(quint16(level), bit));
    }
    schedule();
}

void TPreviewPane::groupsTicked()
{
    quint16 level = 0;
    for (int bit = 0; bit < kUserGroupCount; ++bit)
        if (cbGroups[size_t(bit)]->isChecked())
            SetBit(level, bit);
    // The blocker keeps `levelTyped` from running and resetting the boxes.
    const QSignalBlocker quiet(eLevel);
    eLevel->setValue(level);
    schedule();
}

void TPreviewPane::build()
{
    // Stopping the timer keeps a pending timeout from building a second time when `Refresh` calls
    // this directly.
    FBuild.stop();
    FDue = false;
    const auto entries = qsizetype(FNodes.size()); // as many as last time, most likely
    FNodes.clear();
    FNodes.reserve(size_t(entries));
    FEntryOfNode.clear();
    FEntryOfNode.reserve(entries);
    showGroupNames();

    // The document in file order, each entry with its number of children:
    // what saving it would write, and what an application would load.
    TMenuCollection &items = FManager->Items();
    FManager->Clear();
    std::vector<QTreeWidgetItem *> pending;
    // Top-level items are pushed last to first onto a stack, and children likewise, so they come
    // off in pre-order without recursion. Items A (children A1, A2) and B give A, A1, A2, B.
    for (int i = FDocument.topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(FDocument.topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem *node = pending.back();
        pending.pop_back();
        TMenuCollectionItem *entry = items.Add();
        entry->Assign(*NodeEntry(node));
        entry->SetCount(node->childCount());
        // A node's position here is the entry number the built items carry, which is what lets
        // `choose` and `showReach` map between rows and nodes.
        FEntryOfNode.insert(node, qsizetype(FNodes.size()));
        FNodes.push_back(node);
        for (int c = node->childCount() - 1; c >= 0; --c)
            pending.push_back(node->child(c));
    }

    // The items the framework's menu building makes for the level, listed
    // by it without making the menu bar itself.
    FManager->SetLevel(Level());
    FManager->SetHideMode(HideMode());
    std::vector<TBuiltMenuItem> built;
    FStopped.clear();
    // When the manager's building throws, its message is kept for the reach label, and the rows
    // are read from whatever `built` holds.
    try {
        FManager->ListBuiltMenu(built);
    } catch (const EVrelError &e) {
        FStopped = e.Message();
    }
    // The copies are not kept after listing; rows reach their nodes through `FNodes` instead.
    FManager->Clear();

    // The model reset would send the view back to the top, so the scroll position is saved here
    // and restored after the rows are read.
    const int scrolled = tvMenu->verticalScrollBar()->value();
    // The colour for items that can't be used is the palette's disabled text colour.
    FRows->Read(built, palette().color(QPalette::Disabled, QPalette::Text));
    // A menu of ordinary size is shown open; of a big one only the top-level
    // menus are opened, the rest opens on demand and around the selection.
    if (FRows->Count() <= kOpenAllRows) {
        tvMenu->expandAll();
    } else {
        for (int r = 0; r < FRows->TopCount(); ++r)
            tvMenu->expand(FRows->index(r, 0));
    }
    tvMenu->verticalScrollBar()->setValue(scrolled);
    showReach();
}

void TPreviewPane::choose(const QModelIndex &row)
{
    // While a build is due the rows may name nodes that have left the tree.
    if (!row.isValid() || FDue)
        return;
    // The entry role is read from column 0, so a click on the shortcut column works too. The
    // window commands carry -1 and are passed over.
    const qsizetype entry = row.siblingAtColumn(0).data(TBuiltMenuModel::kEntryRole).toLongLong();
    if (entry >= 0 && size_t(entry) < FNodes.size())
        emit EntryChosen(FNodes[size_t(entry)]);
}

void TPreviewPane::showReach()
{
    QTreeWidgetItem *node = FDocument.currentItem();
    QString text = ExplainReach(node, Level(), HideMode());
    if (!FStopped.isEmpty())
        text = QStringLiteral("메뉴를 만들다가 멈췄습니다: %1\n").arg(FStopped) + text;
    lbReach->setText(text);
    if (FDue)
        return;
    // The view is told of the new current row (its signals are not held
    // back), so that it draws the selection where the tree's entry is; the
    // pane reacts to clicks and Enter only, not to this.
    const QModelIndex row = FRows->RowOfEntry(FEntryOfNode.value(node, -1));
    tvMenu->setCurrentIndex(row);
    if (row.isValid())
        tvMenu->scrollTo(row);
    else
        tvMenu->clearSelection();
}
