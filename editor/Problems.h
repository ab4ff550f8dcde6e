// The problem list: a dockable list of what the checks find in the open menu
// definition, each finding with its entry. A double click on a finding selects
// its entry in the tree.
#pragma once

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QTimer>
#include <memory>
#include <vector>

class QLabel;
class QTreeView;
class QTreeWidget;
class TMenuCollectionItem;
struct TMenuCheckOptions;

// The findings as rows of two columns, 메뉴 (the entry's caption as the tree
// shows it) and 문제 (the finding, also its tooltip). The rows are held as
// plain values and the view asks only for those it shows: a definition with
// a hundred thousand findings makes no item objects.
class TFindingModel : public QAbstractTableModel {
public:
    struct TRow {
        QString Menu;
        QString Text;
        const TMenuCollectionItem *Entry; // only compared, never read
    };

    using QAbstractTableModel::QAbstractTableModel;

    void Reset(std::vector<TRow> rows);
    const TRow &Row(int row) const { return FRows[size_t(row)]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TRow> FRows;
};

class TProblemList : public QDockWidget {
    Q_OBJECT
public:
    // Lists findings about the document shown in `document`.
    TProblemList(QTreeWidget *document, QWidget *parent);
    ~TProblemList() override;

    // Runs the checks on the document as it stands, lists the findings
    // (entry caption, text) in the document's order and shows the list.
    void RunChecks(const TMenuCheckOptions &options);
    // The document changed: once the list has run, it runs again with the
    // same options once control returns to the event loop, and only while
    // it is shown (else when it is shown next). Any number of changes in a
    // row make one run.
    void DocumentChanged();
    // Forgets the findings (the document they were about is gone).
    void Clear();
    // Selects the entry of row `row` of the list in the document tree, opening
    // its ancestors; false, with a note in the summary, when the entry is no
    // longer in the document.
    bool ShowFinding(int row);

    QLabel *Summary = nullptr;  // "문제 3건", "문제가 없습니다", ...
    QTreeView *List = nullptr;  // one row per finding of Findings
    TFindingModel *Findings = nullptr;
    QLabel *Detail = nullptr;   // the chosen finding in full

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Lists what the checks find; the finding selected before stays selected
    // where the new list still has it.
    void check();

    QTreeWidget *FDocument;
    std::unique_ptr<TMenuCheckOptions> FOptions; // of the last run; null before any
    QTimer FRun;
    bool FDue = false;
};
