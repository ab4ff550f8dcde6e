// The preview pane: the menu bar an application builds from the document for
// a chosen user level, made by the framework's own menu building, and why the
// entry selected in the tree is or is not within that level's reach.
#pragma once

#include <QAbstractItemModel>
#include <QDockWidget>
#include <QHash>
#include <QTimer>
#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TBuiltMenuModel;
class TVrelMenuManager;

// The names of the user groups in `mask` (bit i: group i+1) from the settings,
// joined by ", "; "모든 그룹" for all sixteen, "없음" for none.
QString UserGroupsText(quint16 mask);

// The user groups that every ancestor of `node` grants (its own entry left
// out): 65535 for a top-level node.
quint16 AncestorReach(const QTreeWidgetItem *node);

// Says in Korean whether a menu bar built for `level` (hide or disable mode)
// shows the entry of `node`, a node of the editor's tree, and lets it be
// chosen; if not, names the cause: the groups a permission allows, Hidden,
// Enabled, an ancestor out of reach, a NoAdd top-level entry.
QString ExplainReach(const QTreeWidgetItem *node, quint16 level, bool hideMode);

class TPreviewPane : public QDockWidget {
    Q_OBJECT
public:
    // Shows the menu built from `document`, the editor's tree.
    TPreviewPane(QTreeWidget &document, QWidget *parent = nullptr);
    ~TPreviewPane() override;

    // The level the menu is built for; the group ticks and the number follow.
    quint16 Level() const;
    void SetLevel(quint16 level);
    // True: entries the level does not grant are left out; false: shown disabled.
    bool HideMode() const;
    void SetHideMode(bool hide);

    // The document changed: the menu is built anew once, when control returns
    // to the event loop, and only while the pane is shown (else when it is
    // shown next).
    void DocumentChanged();
    // Builds at once when a build is due.
    void Refresh();
    // The window's size was restored with the pane in it: showing the pane
    // does not widen the window.
    void KeepWindowSize() { FMadeRoom = true; }

    QSpinBox *eLevel = nullptr;        // the level as a number
    std::array<QCheckBox *, 16> cbGroups{}; // the level as ticked user groups: box i for bit i
    QComboBox *cbMode = nullptr;       // hide or disable mode
    QTreeView *tvMenu = nullptr;       // the built menu bar: top-level items, their submenus below
    QLabel *lbReach = nullptr;         // why the selected entry is (not) shown

signals:
    // The user chose the item of an entry in the pane: `node` is its node in the tree.
    void EntryChosen(QTreeWidgetItem *node);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void schedule();
    void showGroupNames();
    void levelTyped(int level);
    void groupsTicked();
    void choose(const QModelIndex &row);
    void showReach();
    // Widens the main window by the pane the first time it is shown beside
    // the tree, so that the tree keeps its width, as far as the screen allows.
    void makeRoom();

    QTreeWidget &FDocument;
    std::unique_ptr<TVrelMenuManager> FManager; // builds from a copy of the document in file order
    QTimer FBuild;
    bool FDue = true;
    TBuiltMenuModel *FRows = nullptr;
    std::vector<QTreeWidgetItem *> FNodes;      // document node of each entry, in file order
    QHash<const QTreeWidgetItem *, qsizetype> FEntryOfNode; // the reverse
    QString FStopped; // the error that ended the last build, if any
    bool FMadeRoom = false;
};
