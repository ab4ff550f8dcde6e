/*
 * Opens a menu file, turns the parent and child structure its entries encode into three index
 * tables (FParent, FDepth, FChildren), and lets add and remove edit those tables without moving
 * any entry in FItems. Save walks the tables in pre-order and rewrites each reached entry's Count
 * and Top, in the form the file was read in. Find resolves paths through a finder built once from
 * the tree as read, while PathOf works from the edited tables. SetEntryProperty parses a
 * property's text on a scratch entry and range-checks it before touching the real one.
 */
#include "MenuEdit.h"

#include "ToolWidgetKit.h"

#include "vrelErrors.h"
#include "vrelMenuOutline.h"

#include <QStringList>

TMenuEdit::TMenuEdit(const QString &fileName)
{
    FForm = LoadMenuFile(fileName, FItems);
    try {
        FOutline = std::make_unique<TMenuOutline>(FItems);
    } catch (const EListError &) {
        // A list error becomes a message naming the file only when ReadMenuShape finds an entry
        // whose Count asks for more entries than follow it; any other list error is rethrown as it
        // was.
        const TMenuShape shape = ReadMenuShape(FItems);
        if (!shape.Failed())
            throw;
        const TMenuCollectionItem &asking = *FItems.Items(shape.AskingEntry);
        throw EVrelError(QStringLiteral("%1 line %2: the entry \"%3\" has %4 children (Count) but fewer entries "
                                        "follow it (%5); the file is damaged")
                             .arg(fileName)
                             .arg(EntryLine(shape.AskingEntry))
                             .arg(asking.Caption())
                             .arg(asking.Count())
                             .arg(shape.Error));
    }
    // Every entry path is as long as its entry is deep.
    if (FOutline->GreatestDepth() > kMaxTreeLevels)
        throw EVrelError(QStringLiteral("the tree of %1 is %2 levels deep; vrelmenu edits at most %3")
                             .arg(fileName)
                             .arg(FOutline->GreatestDepth())
                             .arg(kMaxTreeLevels));
    // FPaths and the finder are built only here, so Add and Remove do not change what Find
    // resolves; PathOf is the one that reflects the edits.
    FPaths = FOutline->CaptionPaths();
    FFinder = std::make_unique<TMenuEntryFinder>(FItems, FPaths);
    const qsizetype n = FItems.Count();
    FParent.reserve(size_t(n));
    FDepth.reserve(size_t(n));
    // There is one slot more than there are entries, because slot 0 holds the top level (parent
    // -1).
    FChildren.resize(size_t(n) + 1);
    // Indices are visited in ascending order, so each child list starts in file order: top-level A
    // (0) holding B (1) gives FChildren {{0}, {1}, {}}.
    for (qsizetype i = 0; i < n; ++i) {
        FParent.push_back(FOutline->Parent(i));
        FDepth.push_back(FOutline->Depth(i));
        childrenOf(FOutline->Parent(i)).push_back(i);
    }
}

TMenuEdit::~TMenuEdit() = default;

qsizetype TMenuEdit::Find(const QString &path, const QString &what) const
{
    // A non-negative result is the entry index; the finder's negative codes pick the message
    // below.
    const qsizetype found = FFinder->FindPath(path);
    if (found >= 0)
        return found;
    // For a code path only the part after the prefix goes into the messages.
    const bool byCode = path.startsWith(kCodePathPrefix);
    const QString code = byCode ? path.sliced(kCodePathPrefix.size()) : QString();
    QString why;
    if (found == TMenuEntryFinder::kDisagree)
        why = QStringLiteral("\"%1\" names two entries: the one with the TR code \"%2\" and the one whose caption "
                             "path is \"%1\"")
                  .arg(path, code);
    else if (found == TMenuEntryFinder::kSeveral && byCode)
        why = QStringLiteral("several entries have the TR code \"%1\"; name the one meant by its caption path").arg(code);
    else if (found == TMenuEntryFinder::kSeveral)
        why = QStringLiteral("several entries have the caption path \"%1\"").arg(path);
    else if (byCode)
        why = QStringLiteral("no entry has the TR code \"%1\"").arg(code);
    else
        why = QStringLiteral("no entry has the caption path \"%1\" (captions from the top level down, joined by "
                             "\" > \"; \" #2\" marks the second of two siblings of one caption)")
                  .arg(path);
    throw EVrelError(what + QStringLiteral(": ") + why);
}

qsizetype TMenuEdit::Parent(qsizetype index) const
{
    // There is no bounds check, so index must be 0 or more and below the entry count, added
    // entries included.
    return FParent[size_t(index)];
}

int TMenuEdit::Depth(qsizetype index) const
{
    return FDepth[size_t(index)];
}

TMenuCollectionItem &TMenuEdit::Add(qsizetype parent, qsizetype after)
{
    // The three tables are indexed by entry index, so the appends below must line up with the
    // index the new entry gets.
    TMenuCollectionItem &entry = *TMenuCollectionItem::Create(FItems);
    const qsizetype index = entry.Index();
    FParent.push_back(parent);
    // A top-level entry has depth 1, and a child of a depth-2 entry gets 3.
    FDepth.push_back(parent < 0 ? 1 : Depth(parent) + 1);
    // The new child slot is appended before `siblings` is taken, because appending can move
    // FChildren's storage and leave an earlier reference dangling.
    FChildren.emplace_back();
    std::vector<qsizetype> &siblings = childrenOf(parent);
    // `after` must be a child of `parent`. With siblings {4, 7, 9} and after 7, the new index goes
    // between 7 and 9; with after -1 it goes last.
    const auto at = after < 0 ? siblings.end() : std::find(siblings.begin(), siblings.end(), after) + 1;
    siblings.insert(at, index);
    return entry;
}

qsizetype TMenuEdit::Remove(qsizetype index)
{
    // Only the parent's link is cut. The subtree's entries stay in FItems with their tables, but
    // Save, which walks from the top level, no longer reaches them.
    std::erase(childrenOf(Parent(index)), index);
    qsizetype removed = 0;
    std::vector<qsizetype> pending{index};
    // The subtree is counted with an explicit stack: an entry with two children, one of which has
    // a child, gives 4.
    while (!pending.empty()) {
        const qsizetype next = pending.back();
        pending.pop_back();
        ++removed;
        const std::vector<qsizetype> &children = childrenOf(next);
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return removed;
}

QString TMenuEdit::PathOf(qsizetype index) const
{
    QStringList steps;
    // The walk goes up to the top level, prepending each step, so the top-level caption comes
    // first.
    for (qsizetype i = index; i >= 0; i = Parent(i)) {
        const QString &caption = Entry(i).Caption();
        int occurrence = 1;
        // Only earlier siblings in the edited order count. With captions File, Edit, File, the
        // third entry becomes "File #2" and the first keeps no suffix.
        for (qsizetype sibling : childrenOf(Parent(i))) {
            if (sibling == i)
                break;
            if (Entry(sibling).Caption() == caption)
                ++occurrence;
        }
        steps.prepend(occurrence < 2 ? caption : caption + QStringLiteral(" #%1").arg(occurrence));
    }
    return steps.join(kCaptionPathSeparator);
}

void TMenuEdit::Save(const QString &fileName)
{
    // The tree in pre-order, without recursion: each entry gets the number of
    // its children and the caption of its top-level ancestor.
    TXMLCollectionWriter writer(fileName, FItems.DTDName(), FForm == TMenuFileForm::Compressed ? smBinary : smText);
    struct Open {
        const std::vector<qsizetype> *Siblings;
        size_t Next;
    };
    // Each level holds a sibling list and the next position in it. The bottom level is the
    // top-level list, so a stack of size 1 means a top-level entry is being written.
    std::vector<Open> open{{&childrenOf(-1), 0}};
    QString top;
    while (!open.empty()) {
        // `level` refers into `open`, so it is used only before the push_back below, which can
        // move the vector's storage.
        Open &level = open.back();
        if (level.Next == level.Siblings->size()) {
            open.pop_back();
            continue;
        }
        const qsizetype index = (*level.Siblings)[level.Next++];
        TMenuCollectionItem &entry = Entry(index);
        // Descendants keep this caption as their Top until the next top-level entry replaces it.
        if (open.size() == 1)
            top = entry.Caption();
        // Count comes from the edited tree. The child-list pointers stay valid because FChildren
        // is not resized during the save.
        const std::vector<qsizetype> &children = childrenOf(index);
        entry.SetCount(qint32(children.size()));
        entry.SetTop(top);
        writer.Add(entry);
        open.push_back({&children, 0});
    }
    writer.Commit();
}

namespace {

// The stored form of the hot key `value` names, read by the menu builder's
// own reader in the widget library.
QString hotKeyText(const QString &value)
{
    // An empty value is stored as it is, which clears the hot key without loading the widget
    // library.
    if (value.isEmpty())
        return value;
    QString why;
    const TToolWidgetKit *kit = LoadToolWidgetKit(why);
    if (!kit)
        throw EVrelError(QStringLiteral("HotKey: reading a hot key needs %1, which could not be loaded: %2")
                             .arg(QLatin1StringView(kToolWidgetKitFile), why));
    // Empty text from the kit means the value names no key.
    const QString text = kit->HotKeyText(value);
    if (text.isEmpty())
        throw EVrelError(QStringLiteral("HotKey: \"%1\" names no key; write Shift+, Ctrl+ and Alt+ (those held, in "
                                        "that order) before a letter, a digit, F1 to F24, BkSp, Tab, Enter, Esc, "
                                        "Space, PgUp, PgDn, End, Home, Left, Up, Right, Down, Ins or Del")
                             .arg(value));
    return text;
}

QString memberList(const TPropInfo &prop)
{
    QStringList names;
    for (const QByteArray &member : prop.Members)
        names += QString::fromLatin1(member);
    return names.join(QStringLiteral(", "));
}

// Why the text of an ordinal property was not taken.
QString notOfKind(const TPropInfo &prop, const QString &value)
{
    switch (prop.Kind) {
    case TPropKind::Enumeration:
        return QStringLiteral("\"%1\" is not one of %2").arg(value, memberList(prop));
    case TPropKind::Set:
        // The example brackets the first two members, so with Members soMulti, soTab it reads
        // "[soMulti,soTab]".
        return QStringLiteral("\"%1\" is not a set of %2 (written as [%3,%4])")
            .arg(value, memberList(prop), QString::fromLatin1(prop.Members.value(0)),
                 QString::fromLatin1(prop.Members.value(1)));
    default:
        return QStringLiteral("\"%1\" is not a whole number").arg(value);
    }
}

// The ranges the runtime accepts when it converts these fields.
struct TRange {
    const char *Property;
    qint64 Low;
    qint64 High;
};
// A range is matched against the property's own name (prop->Name), not against the name as the
// caller typed it.
constexpr TRange kRanges[] = {{"Permission", 0, 65535}, {"GroupIndex", 0, 255}};

} // namespace

void SetEntryProperty(TMenuCollectionItem &entry, const QString &name, const QString &value)
{
    const TPropList &props = TMenuCollectionItem::PropertyList();
    const TPropInfo *prop = props.Find(name.toUtf8());
    // A property of kind Other has no text form here and is refused like an unknown name. The
    // listed names leave out Count and Top, which are refused below.
    if (!prop || prop->Kind == TPropKind::Other) {
        QStringList names;
        for (const TPropInfo &p : props.Items())
            if (p.Name != "Count" && p.Name != "Top")
                names += QString::fromLatin1(p.Name);
        throw EVrelError(QStringLiteral("\"%1\" is not a property of a menu entry; they are %2")
                             .arg(name, names.join(QStringLiteral(", "))));
    }
    const QString propName = QString::fromLatin1(prop->Name);
    if (prop->Name == "Count" || prop->Name == "Top")
        throw EVrelError(QStringLiteral("%1 follows from the tree and is written anew on every save; "
                                        "add and remove change the tree")
                             .arg(propName));
    if (prop->Kind == TPropKind::String) {
        // Only HotKey is rewritten before the check, so StoredTextProblem sees the stored form;
        // for example, "ctrl+s" is checked as "Ctrl+S".
        const QString text = prop->Name == "HotKey" ? hotKeyText(value) : value;
        const QString problem = StoredTextProblem(propName, prop->Name, text);
        if (!problem.isEmpty())
            throw EVrelError(problem);
        prop->SetStr(entry, text);
        return;
    }
    // Read into an entry of its own first, so that a refused value leaves
    // the entry as it was.
    TMenuCollection scratch;
    TMenuCollectionItem &probe = *scratch.Add();
    if (!TextToProperty(probe, *prop, value.toUtf8()))
        throw EVrelError(propName + QStringLiteral(": ") + notOfKind(*prop, value));
    // The ordinal is range-checked before anything is written to `entry`. A Permission of "70000"
    // parses but fails with "Permission: 70000 is outside 0..65535".
    const qint64 ordinal = prop->GetOrd(probe);
    for (const TRange &range : kRanges)
        if (prop->Name == range.Property && (ordinal < range.Low || ordinal > range.High))
            throw EVrelError(QStringLiteral("%1: %2 is outside %3..%4").arg(propName).arg(ordinal).arg(range.Low).arg(range.High));
    prop->SetOrd(entry, ordinal);
}

QString OutputFile(const TToolArgs &args)
{
    // QHash::value gives an empty string for a missing key, so an absent -o and an empty value
    // both raise the usage error.
    const QString out = args.Options.value(QStringLiteral("-o"));
    if (out.isEmpty())
        throw EToolUsage{QStringLiteral("-o OUT is required (OUT may be FILE itself)")};
    return out;
}
