// Checks of a menu definition: what would go wrong for the people who use the
// menu (a screen code that two entries claim, a module library that is not
// there, a code the loader refuses, a hot key or access key used twice, an
// entry no user group can reach) and what in a stored list does not fit (Count
// values, values that would not read back the same after a save, ranges).
// The editor's problem list and `vrelmenu check` both run these rules and show
// their texts.
#pragma once

#include "vrelGlobal.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

class TMenuCollection;
class TMenuCollectionItem;

// The list error of a damaged file told in the user's words: which entry's
// child count runs past the end of the list (the entry ReadMenuShape names).
VREL_EXPORT QString CountPastEndText(const TMenuCollectionItem &entry);

enum class TMenuFindingKind {
    CountNegative,
    CountTooLarge,
    TopOfAnother,
    ChangedBySave,
    PermissionRange,
    GroupIndexRange,
    DuplicateCode,
    MissingModule,
    RefusedCode,
    HotKeyTwice,
    AccessKeyTwice,
    Unreachable,
    InvalidBytes,
};

struct TMenuFinding {
    TMenuFindingKind Kind;
    qsizetype Entry;        // the entry the finding is about (index in the checked list)
    qsizetype Other = -1;   // the other entry it names, or -1
    QString Text;           // in Korean, naming the other entry and the user groups
};

// One entry of a tree being checked, in pre-order: each entry before its
// children, children in order. `Parent` is the index of the parent entry in
// the same list, -1 at the top level.
struct TMenuCheckEntry {
    const TMenuCollectionItem *Item;
    qsizetype Parent;
};

struct TMenuCheckOptions {
    // The folder of the module libraries; empty skips the check for missing
    // libraries (codes the loader refuses are reported all the same).
    QString ModuleDir;
    // Library file name of a screen code: Prefix + code + ModuleExtension().
    QString ModulePrefix = QStringLiteral("tr");
    // Names of user groups 1, 2, ...; a group without a name here is called
    // "Level n", as the editor's settings call it.
    QStringList GroupNames;
};

// The rules on a tree of entries; findings in entry order. Work grows with
// the number of entries (and of their hot keys' groups), never with its square.
VREL_EXPORT std::vector<TMenuFinding> CheckMenuTree(const std::vector<TMenuCheckEntry> &entries,
                                        const TMenuCheckOptions &options);

// A stored list: its Count values, then the rules of CheckMenuTree on the
// entries the tree reading placed. Entry indexes are list indexes.
VREL_EXPORT std::vector<TMenuFinding> CheckMenuList(const TMenuCollection &items, const TMenuCheckOptions &options);

// The entry lines of a menu file's text (inflated when compressed) that hold
// bytes which are not code page 949 text: their values read them as "?", and
// a save would write the "?" in their place. Entry indexes count entry lines.
// Text in a Unicode form (with a byte-order mark) has no such bytes.
VREL_EXPORT std::vector<TMenuFinding> CheckMenuTextBytes(QByteArrayView text);

// CheckMenuTextBytes on the text of the menu file `fileName`, inflated first
// when the file is compressed. A file that cannot be read raises "Cannot open
// file "%s". %s"; a broken stream raises its zlib error.
VREL_EXPORT std::vector<TMenuFinding> CheckMenuFileBytes(const QString &fileName);
