// The comparison (파일 → 비교): what changed between a menu file on disk and
// the open document, as a list of added, removed, moved and changed entries.
// Choosing a difference selects its entry in the tree.
#pragma once

#include <QDockWidget>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TMenuCollection;
class TMenuCollectionItem;

class TComparePane : public QDockWidget {
    Q_OBJECT
public:
    TComparePane(QTreeWidget &document, QWidget *parent = nullptr);

    // Lists the differences from `older` (the file named `fileName`) to the
    // document as it stands.
    void Compare(const TMenuCollection &older, const QString &fileName);
    // Says that the document changed after the comparison.
    void MarkOutdated();
    // Forgets the differences (the document they were about is gone).
    void Clear();
    // Selects the entry of row `row` of List in the tree: the document's
    // entry, or for a removed entry its old parent where the document still
    // has it. False, with a note in the summary, when there is none.
    bool ShowDifference(int row);

    QLabel *Summary = nullptr;   // "차이 3건", "차이가 없습니다", ...
    QTreeWidget *List = nullptr; // one row per difference: 종류, 메뉴, 내용

private:
    QTreeWidget &FDocument;
    // Per row: the document's entry the difference is about (null: none).
    // Only compared with the entries of the document's nodes, never read.
    std::vector<const TMenuCollectionItem *> FEntries;
    QString FSummaryText;
};
