// The menu data model: the menu entry record, the collection that holds a
// definition as a flat list in pre-order, the decoding of that list as a tree,
// and the module table. Nothing here needs QtWidgets; programs without
// windows (tools, servers) include this header alone.
#pragma once

#include "vrelGlobal.h"
#include "vrelHash.h"
#include "vrelMiniXML.h"

#include <QList>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

enum TMenuStyle : quint8 { msNormal, msContainer, msWindows, msWindowsItem };
enum TRunStyle : quint8 { rsNone, rsCommand, rsForm, rsDLL, rsMap, rsURL, rsExplorer, rsApplication };
enum TScreenOption : quint8 { soMulti, soMini, soTop, soTab };
enum TCaptionButton : quint8 { coShare, coSDI, coZoom, coLock, coHelp };
using TScreenOptions = TSet<TScreenOption>;
using TCaptionButtons = TSet<TCaptionButton>;

// Member names in ordinal order; they are the text form in menu files.
inline const QList<QByteArray> kMenuStyleNames{"msNormal", "msContainer", "msWindows", "msWindowsItem"};
inline const QList<QByteArray> kRunStyleNames{"rsNone", "rsCommand", "rsForm", "rsDLL",
                                              "rsMap", "rsURL", "rsExplorer", "rsApplication"};
inline const QList<QByteArray> kScreenOptionNames{"soMulti", "soMini", "soTop", "soTab"};
inline const QList<QByteArray> kCaptionButtonNames{"coShare", "coSDI", "coZoom", "coLock", "coHelp"};

class TMenuCollection;
class TMenuCollectionItem;

// `text` without leading and trailing characters of code 32 or below; a text
// with nothing to trim is handed back shared, not copied.
VREL_EXPORT QString TrimControl(QStringView text);
VREL_EXPORT QString TrimControl(const QString &text);
// The part of `text` that TrimControl keeps, without making a text of it.
VREL_EXPORT QStringView TrimmedControl(QStringView text);
// Whether TrimControl leaves the text as it is.
VREL_EXPORT bool IsTrimmedControl(QStringView text);
// `text` with the ASCII letters a to z upper-cased; every other character
// kept. A text without such letters is handed back shared, not copied.
VREL_EXPORT QString UpperCaseAscii(QStringView text);
VREL_EXPORT QString UpperCaseAscii(const QString &text);
// One character as UpperCaseAscii gives it.
inline QChar UpperCaseAscii(QChar c)
{
    return c.unicode() >= u'a' && c.unicode() <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

// Why `value` cannot be stored as the text property `property` ("Caption",
// "Hint", ...) of an entry in a menu file, in the words the editor shows with
// `label` naming the field; empty text when it can. A menu file holds each
// entry on one line of code page 949 text with no escaping, so a line break,
// a character the code page lacks and text that a reader takes for tags do
// not come back as they were.
VREL_EXPORT QString StoredTextProblem(const QString &label, QByteArrayView property, const QString &value);

// What owns a menu collection (the menu manager): it is told of every entry the
// collection reader has read, and of every entry that leaves the collection, so
// that its lookups never refer to a freed entry.
class VREL_EXPORT TMenuCollectionOwner {
public:
    virtual ~TMenuCollectionOwner() = default;
    virtual void RegisterItem(TMenuCollectionItem &item) = 0;
    virtual void UnregisterItem(TMenuCollectionItem &item) = 0;
    // A read as it goes: each entry as soon as its line is read, before the
    // rest of the file is in (and before RegisterItem), then the end of the
    // read, whether it succeeded or not, before any of its entries is freed.
    virtual void ItemRead(TMenuCollectionItem &) {}
    virtual void ReadEnded() noexcept {}
};

// The permission test: true when the low 16 bits of the level and of the
// permission share a set bit. A level of 0 matches nothing.
inline bool MatchPermission(qint64 ALevel, qint64 APermission)
{
    return (ALevel & APermission & 0xFFFF) != 0;
}

class VREL_EXPORT TMenuCollectionItem : public TXMLCollectionItem {
public:
    // Appends a new entry with the defaults to `collection`.
    static TMenuCollectionItem *Create(TMenuCollection &collection);

    QByteArray ClassName() const override { return "TMenuCollectionItem"; }
    const TPropList &GetPropertyList() const override { return PropertyList(); }
    static const TPropList &PropertyList();

    // Copies the 29 stored properties and NoAdd from another entry; the entry
    // keeps its own collection and index.
    void Assign(const TXMLCollectionItem &source) override;
    // Hands the entry to the collection's owner, when there is one.
    void AfterParse() override;
    // Texts that repeat in a definition share one copy: Top down a whole
    // subtree, Group, Hint and Path among neighbours, a code held as Command
    // and ModuleName, a top-level caption that is its own Top.

    // Display name: what follows the first "]" of the caption, trimmed; the
    // whole caption when it holds no "]".
    QString Name() const;

    TCaptionButtons Buttons() const { return FButtons; }
    void SetButtons(TCaptionButtons v) { FButtons = v; }
    bool Cache() const { return FCache; }
    void SetCache(bool v) { FCache = v; }
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &v) { FCaption = v; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool v) { FChecked = v; }
    const QString &Command() const { return FCommand; }
    void SetCommand(const QString &v) { FCommand = v; }
    qint32 Count() const { return FCount; }
    void SetCount(qint32 v) { FCount = v; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }
    const QString &Group() const { return FGroup; }
    void SetGroup(const QString &v) { FGroup = v; }
    qint32 GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(qint32 v) { FGroupIndex = v; }
    bool Hidden() const { return FHidden; }
    void SetHidden(bool v) { FHidden = v; }
    const QString &Hint() const { return FHint; }
    void SetHint(const QString &v) { FHint = v; }
    const QString &HotKey() const { return FHotKey; }
    void SetHotKey(const QString &v) { FHotKey = v; }
    qint32 ImageIndex() const { return FImageIndex; }
    void SetImageIndex(qint32 v) { FImageIndex = v; }
    TMenuStyle MenuStyle() const { return FMenuStyle; }
    void SetMenuStyle(TMenuStyle v) { FMenuStyle = v; }
    const QString &ModuleName() const { return FModuleName; }
    void SetModuleName(const QString &v) { FModuleName = v; }
    bool NoAdd() const { return FNoAdd; }
    void SetNoAdd(bool v) { FNoAdd = v; }
    const QString &Path() const { return FPath; }
    void SetPath(const QString &v) { FPath = v; }
    const QString &Parameters() const { return FParameters; }
    void SetParameters(const QString &v) { FParameters = v; }
    TScreenOptions Options() const { return FOptions; }
    void SetOptions(TScreenOptions v) { FOptions = v; }
    qint32 Permission() const { return FPermission; }
    void SetPermission(qint32 v) { FPermission = v; }
    TRunStyle RunStyle() const { return FRunStyle; }
    void SetRunStyle(TRunStyle v) { FRunStyle = v; }
    qint32 ScreenStyle() const { return FScreenStyle; }
    void SetScreenStyle(qint32 v) { FScreenStyle = v; }
    bool Search() const { return FSearch; }
    void SetSearch(bool v) { FSearch = v; }
    const QString &ShortCaption() const { return FShortCaption; }
    void SetShortCaption(const QString &v) { FShortCaption = v; }
    qint32 TabIndex() const { return FTabIndex; }
    void SetTabIndex(qint32 v) { FTabIndex = v; }
    qint32 Tag() const { return FTag; }
    void SetTag(qint32 v) { FTag = v; }
    bool Toogle() const { return FToogle; }
    void SetToogle(bool v) { FToogle = v; }
    const QString &Top() const { return FTop; }
    void SetTop(const QString &v) { FTop = v; }
    bool UnLoad() const { return FUnLoad; }
    void SetUnLoad(bool v) { FUnLoad = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }

    TMenuCollection *MenuCollection() const;

private:
    friend class TMenuCollection;
    TMenuCollectionItem() = default;

    // Texts first, then numbers, then the one-byte fields: no padding
    // between fields, as a definition holds very many entries.
    QString FCaption;
    QString FCommand;
    QString FGroup;
    QString FHint;
    QString FHotKey;
    QString FModuleName;
    QString FPath;
    QString FParameters;
    QString FShortCaption;
    QString FTop;
    qint32 FCount = 0;
    qint32 FGroupIndex = 0;
    qint32 FImageIndex = -1;
    qint32 FPermission = 0;
    qint32 FScreenStyle = 1;
    qint32 FTabIndex = 0;
    qint32 FTag = 0;
    TCaptionButtons FButtons{coShare, coSDI, coZoom, coLock, coHelp};
    TScreenOptions FOptions{soMulti, soTab};
    TMenuStyle FMenuStyle = msNormal;
    TRunStyle FRunStyle = rsDLL;
    bool FCache = false;
    bool FChecked = false;
    bool FEnabled = true;
    bool FHidden = false;
    bool FNoAdd = false;
    bool FSearch = true;
    bool FToogle = false;
    bool FUnLoad = false;
    bool FVisible = true;
};

class VREL_EXPORT TMenuCollection : public TXMLCollection {
public:
    // `owner` (may be null) is told of entries read and removed.
    explicit TMenuCollection(TMenuCollectionOwner *owner = nullptr) : FOwner(owner) {}
    ~TMenuCollection() override;

    QByteArray ClassName() const override { return "TMenuCollection"; }
    TMenuCollectionOwner *Owner() const { return FOwner; }

    TMenuCollectionItem *Add() { return static_cast<TMenuCollectionItem *>(TXMLCollection::Add()); }
    TMenuCollectionItem *Items(qsizetype index) const
    {
        return static_cast<TMenuCollectionItem *>(TXMLCollection::Items(index));
    }

protected:
    std::unique_ptr<TXMLCollectionItem> NewItem() const override;
    void ItemRemoving(TXMLCollectionItem &item) override;
    void ItemRead(TXMLCollectionItem &item) override;
    void ReadEnded() noexcept override;

private:
    TMenuCollectionOwner *FOwner;
};

// How a menu file holds its text.
enum class TMenuFileForm { Plain, Compressed };

// The one rule that tells the forms apart, by content: compressed when the
// file starts with a zlib stream that really inflates (StartsZlibStream on its
// first kMenuFormProbeSize bytes); plain when it does not and its text holds a
// tag ("<"), so a plain file whose first line merely starts like a zlib header
// ("x^") is plain; an empty file is plain. Bytes that are neither are taken for
// a broken compressed file, so that reading them reports the stream's error. A
// file that cannot be opened raises "Cannot open file "%s". %s".
inline constexpr qsizetype kMenuFormProbeSize = 64 * 1024;
VREL_EXPORT TMenuFileForm MenuFileForm(const QString &fileName);

// Reads the tree encoded in a flat pre-order list: every entry is followed by
// the subtrees of its `Count` children. `addNode(parent, entry)` is called once
// per entry in list order, with the handle returned for the entry's parent (a
// value-initialised Handle for a top-level entry), and returns the entry's own
// handle. A Count that asks past the end of the list raises "List index out of
// bounds (%d)"; what was built until then stays. Deep trees do not recurse.
template <class Handle, class AddNode>
void ReadMenuTree(const TMenuCollection &items, AddNode &&addNode)
{
    struct Open {
        Handle Node;
        qint64 Remaining;
    };
    std::vector<Open> open;
    qsizetype cursor = 0;
    while (!open.empty() || cursor < items.Count()) {
        Handle parent{};
        if (!open.empty()) {
            if (open.back().Remaining <= 0) {
                open.pop_back();
                continue;
            }
            --open.back().Remaining;
            parent = open.back().Node;
        }
        TMenuCollectionItem *entry = items.Items(cursor++);
        open.push_back(Open{addNode(parent, *entry), entry->Count()});
    }
}

// The tree that a flat menu list encodes: for every entry placed in the tree
// its parent and its level and, when a Count asks past the end of the list,
// the list error and the entry that asked.
struct VREL_EXPORT TMenuShape {
    // Per entry placed, in list order (entry i is Items(i)): the index of its
    // parent, -1 for a top-level entry, and its level, 1 for a top-level entry.
    std::vector<qsizetype> Parent;
    std::vector<int> Level;
    // Set when the reading failed: the list error's text and the entry whose
    // Count asked for more entries than follow it.
    QString Error;
    qsizetype AskingEntry = -1;

    qsizetype Placed() const { return qsizetype(Parent.size()); }
    bool Failed() const { return AskingEntry >= 0; }
    int GreatestLevel() const;
};

// Reads the tree with ReadMenuTree, the reading every program uses; a list
// error is kept in the shape, not raised.
VREL_EXPORT TMenuShape ReadMenuShape(const TMenuCollection &items);

// Which module holds a frame: frame names (upper case, trimmed) mapped to
// module names (upper case). Filled from module lines "MODULE=frame1,frame2";
// the first line that names a frame decides its module.
class VREL_EXPORT TModuleManager {
public:
    TModuleManager() = default;
    TModuleManager(const TModuleManager &) = delete;
    TModuleManager &operator=(const TModuleManager &) = delete;

    void Clear();
    // Enters the frames of one module line. The module name is everything
    // before the first "=" (upper-cased, not trimmed); the frames are the rest,
    // cut at "," and line breaks, upper-cased and trimmed. A piece that is
    // empty after trimming names no frame and is passed over.
    void Add(const QString &AData);
    // Enters the frames `AFrames` of the module `AModule`, as Add does for
    // the line AModule + "=" + AFrames, without that line being made.
    void Add(QStringView AModule, QStringView AFrames);
    // Enters every line of the file that is not empty and contains "=", after
    // what the table holds. A file that cannot be read raises
    // "Cannot open file "%s". %s" and leaves the table as it was.
    void Append(const QString &AFileName);
    void LoadFromFile(const QString &AFileName) { Append(AFileName); }
    // Enters every line of the list that is not empty and contains "=".
    void LoadFromList(const QStringList &AList);
    // Module of the frame (upper-cased, not trimmed), or empty text. An empty
    // frame name raises a range error.
    QString Find(const QString &AFrame) const;

private:
    TVrelHashList FList{10000};
};
