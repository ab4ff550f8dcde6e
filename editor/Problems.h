// The problem list: a dockable list of what the checks find in the open menu
// definition, each finding with its entry. A double click on a finding selects
// its entry in the tree.
#pragma once

#include <QDockWidget>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TMenuCollectionItem;
struct TMenuCheckOptions;

class TProblemList : public QDockWidget {
    Q_OBJECT
public:
    // Lists findings about the document shown in `document`.
    TProblemList(QTreeWidget *document, QWidget *parent);

    // Runs the checks on the document as it stands and lists the findings
    // (entry caption, text) in the document's order.
    void RunChecks(const TMenuCheckOptions &options);
    // Says that the document changed after the last run.
    void MarkOutdated();
    // Forgets the findings (the document they were about is gone).
    void Clear();
    // Selects the entry of row `row` of List in the document tree, opening
    // its ancestors; false, with a note in the summary, when the entry is no
    // longer in the document.
    bool ShowFinding(int row);

    QLabel *Summary = nullptr;   // "문제 3건", "문제가 없습니다", ...
    QTreeWidget *List = nullptr; // one row per finding: 메뉴, 문제
    QLabel *Detail = nullptr;    // the chosen finding in full

private:
    QTreeWidget *FDocument;
    // Per row: the entry the finding is about. Only compared with the
    // entries of the document's nodes, never read.
    std::vector<const TMenuCollectionItem *> FEntries;
    QString FSummaryText;
};
