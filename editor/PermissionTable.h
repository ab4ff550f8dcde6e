// The permission table (보기 → 권한표): every entry of the document in tree
// order, one row each (caption indented by depth, TR code), and one column per
// user group the settings name, each cell a tick of that group's bit in the
// entry's permission. A click on a cell turns its tick over; Space sets the
// ticks of the selected cells, or clears them when all are set. With
// "하위 메뉴에도 적용" a changed entry's mask is given to all its descendants,
// as the property dialog's cascade does. Every change is one step of the
// document's undo stack. The table exports its masks as CSV and takes edited
// CSV back as one step.
#pragma once

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QTimer>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmMain;

// The rows and cells of the table over the document's nodes; rows are shown
// by a view, never made into widgets, so that the table keeps up with a
// document of any size.
class TPermissionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TPermissionModel(const QTreeWidget &document, QObject *parent);

    // Reads the document's nodes again (after nodes were added, removed or moved).
    void Reload();
    // Rows whose caption or TR code contains `text` (case ignored); all for empty.
    void SetFilter(const QString &text);
    // The entries' masks or captions changed: every cell is shown anew.
    void ValuesChanged();
    // Forgets the rows at once (the nodes are about to go).
    void Forget();

    QTreeWidgetItem *Node(int row) const;
    // The bit of a group column, or -1 for the caption and code columns.
    int BitOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static constexpr int kCaptionColumn = 0;
    static constexpr int kCodeColumn = 1;
    static constexpr int kFirstGroupColumn = 2;

private:
    void fillRows();

    const QTreeWidget &FDocument;
    std::vector<QTreeWidgetItem *> FNodes; // the document in tree order
    std::vector<int> FDepths;
    std::vector<int> FRows;   // the nodes shown, as indexes into FNodes
    std::vector<int> FBits;   // the bit of each group column
    QStringList FNames;       // the name of each group column
    QString FFilter;
};

class TPermissionTable : public QDockWidget {
    Q_OBJECT
public:
    TPermissionTable(TfrmMain &main, QWidget *parent = nullptr);

    // Sets (true) or clears the bits of `cells` (group cells of the model;
    // others are passed over) as one step; with Cascade ticked each changed
    // entry's mask also goes to all its descendants. False when nothing changed.
    bool ChangeCells(const QModelIndexList &cells, bool set);
    // Turns the tick of one cell over.
    bool ToggleCell(const QModelIndex &cell);
    // Space: sets the selected cells, or clears them when every one is set.
    bool SpaceOnSelection();

    // Writes the masks of the whole document as CSV to `fileName`; false,
    // with the reason shown, when it cannot be written.
    bool ExportCsv(const QString &fileName);
    // Reads masks from an edited CSV and applies them as one step. A file
    // with any fault changes nothing and its faults are shown by line; rows
    // that match no entry, or several, are reported after the others apply.
    // True when masks were applied.
    bool ImportCsv(const QString &fileName);
    // The commands of the buttons: ask for a file name (starting in the
    // document's folder with a name made from the document's), then export
    // or import.
    void ExportAsked();
    void ImportAsked();

    TPermissionModel *Model = nullptr;
    QLineEdit *eFilter = nullptr;
    QCheckBox *cbCascade = nullptr; // 하위 메뉴에도 적용
    QTableView *tvTable = nullptr;
    QPushButton *btExport = nullptr;
    QPushButton *btImport = nullptr;
    QLabel *lbCount = nullptr;

signals:
    // A line for the status bar: what a command the user gave has done.
    void Reported(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString suggestedCsv() const;
    void fitHeaders();
    void scheduleReload();
    void reload();
    void followCurrentNode();
    void showCount();

    TfrmMain &FMain;
    QTimer FReload;
    bool FDue = true;
};
