// What the editing commands (add, set, remove) share: a menu file opened for
// one edit, its entries found by entry path, property values given as text
// checked as the editor checks them, and the result written back in the
// file's form.
#pragma once

#include "VrelMenuTool.h"

#include "vrelMenuData.h"

#include <memory>
#include <vector>

class TMenuEntryFinder;
class TMenuOutline;

// A menu file opened for an edit. The edit is made on the tree the file
// encodes; Save writes the tree in pre-order with every Count and Top
// following it, as the editor's save does, in the form the file had.
// Nothing is written before Save, so a refused edit leaves every file as it
// was.
class TMenuEdit {
public:
    // Reads `fileName`. A file that cannot be read raises the library's
    // error; a Count that asks past the end of the list and a tree deeper
    // than kMaxTreeLevels raise an error that names the file.
    explicit TMenuEdit(const QString &fileName);
    ~TMenuEdit();
    TMenuEdit(const TMenuEdit &) = delete;
    TMenuEdit &operator=(const TMenuEdit &) = delete;

    TMenuCollectionItem &Entry(qsizetype index) const { return *FItems.Items(index); }

    // The entry that `path` names (captions joined by " > ", " #2" for the
    // second sibling of a caption, or "code:C"), as the permission table
    // finds its rows' entries. A path that names no entry or several raises
    // an error that gives `what` (the argument it came from) and the path.
    qsizetype Find(const QString &path, const QString &what) const;
    // The entry's parent, -1 for a top-level entry.
    qsizetype Parent(qsizetype index) const;
    // 1 for a top-level entry.
    int Depth(qsizetype index) const;

    // A new entry with the defaults of a new record, as the last child of
    // `parent` (-1: the top level) or, with `after` (one of its children),
    // directly after that one.
    TMenuCollectionItem &Add(qsizetype parent, qsizetype after);
    // Takes the entry and its whole subtree out of the tree; the number of
    // entries taken out.
    qsizetype Remove(qsizetype index);
    // The caption path the entry has in the edited tree.
    QString PathOf(qsizetype index) const;

    // Writes the edited tree to `fileName`, which may be the file read: the
    // new file is put in place only once it has been written whole.
    void Save(const QString &fileName);

private:
    // Children per parent: slot 0 holds the top-level entries, slot i + 1
    // the children of entry i.
    std::vector<qsizetype> &childrenOf(qsizetype parent) { return FChildren[size_t(parent + 1)]; }
    const std::vector<qsizetype> &childrenOf(qsizetype parent) const { return FChildren[size_t(parent + 1)]; }

    TMenuCollection FItems;
    TMenuFileForm FForm = TMenuFileForm::Plain;
    std::unique_ptr<TMenuOutline> FOutline; // the tree as it was read
    std::vector<QString> FPaths;            // the caption paths as they were read
    std::unique_ptr<TMenuEntryFinder> FFinder;
    std::vector<qsizetype> FParent;         // per entry, added ones too
    std::vector<int> FDepth;
    std::vector<std::vector<qsizetype>> FChildren;
};

// Sets the stored property `name` (any letter case) of `entry` from its text
// form as a menu file writes it ("RunStyle=rsURL": "rsURL"; "Options":
// "[soMulti,soTab]"; "Permission": "3"). Refuses, with an error that names
// the property, a property that is not stored or that follows from the tree
// (Count, Top), a value that is not of the property's kind, a Permission
// outside 0..65535 or a GroupIndex outside 0..255, a hot key that names no
// key, and a text the menu file would not give back as it is (the editor's
// message). A refused value leaves the entry as it was. A hot key is stored
// in the form the editor writes.
void SetEntryProperty(TMenuCollectionItem &entry, const QString &name, const QString &value);

// The one option of `args` that names the output file; a usage error when it
// is missing.
QString OutputFile(const TToolArgs &args);
