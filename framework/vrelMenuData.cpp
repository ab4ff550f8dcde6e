/*
 * Implements the menu entry record, the collection's hooks and the reading of a flat list's shape.
 * PropertyList names each stored property once, and StoredTextProblem walks that list to compare a
 * scratch entry with its read-back copy. When the collection has an owner, it passes on read,
 * remove and end-of-read events, and entries are registered after parsing. ReadMenuShape drives
 * ReadMenuTree with a callback that records each entry's parent, its level and the children it
 * still waits for, so a list error can be traced to the entry whose Count ran past the end.
 */
#include "vrelMenuData.h"

#include "vrelCodePage.h"
#include "vrelZLib.h"

#include <QFile>
#include <algorithm>

TMenuCollectionItem *TMenuCollectionItem::Create(TMenuCollection &collection)
{
    return collection.Add();
}

const TPropList &TMenuCollectionItem::PropertyList()
{
    using T = TMenuCollectionItem;
    // Built once, on first use, and shared. NoAdd is not in this list, so any comparison that
    // walks the list never sees it, although Assign copies it.
    static const TPropList list({
        Prop::Set<&T::FButtons>("Buttons", kCaptionButtonNames),
        Prop::Boolean<&T::FCache>("Cache"),
        Prop::String<&T::FCaption>("Caption"),
        Prop::Boolean<&T::FChecked>("Checked"),
        Prop::String<&T::FCommand>("Command"),
        Prop::Integer<&T::FCount>("Count"),
        Prop::Boolean<&T::FEnabled>("Enabled"),
        Prop::String<&T::FGroup>("Group"),
        Prop::Integer<&T::FGroupIndex>("GroupIndex"),
        Prop::Boolean<&T::FHidden>("Hidden"),
        Prop::String<&T::FHint>("Hint"),
        Prop::String<&T::FHotKey>("HotKey"),
        Prop::Integer<&T::FImageIndex>("ImageIndex"),
        Prop::Enumeration<&T::FMenuStyle>("MenuStyle", kMenuStyleNames),
        Prop::String<&T::FModuleName>("ModuleName"),
        Prop::Set<&T::FOptions>("Options", kScreenOptionNames),
        Prop::String<&T::FParameters>("Parameters"),
        Prop::String<&T::FPath>("Path"),
        Prop::Integer<&T::FPermission>("Permission"),
        Prop::Enumeration<&T::FRunStyle>("RunStyle", kRunStyleNames),
        Prop::Integer<&T::FScreenStyle>("ScreenStyle"),
        Prop::Boolean<&T::FSearch>("Search"),
        Prop::String<&T::FShortCaption>("ShortCaption"),
        Prop::Integer<&T::FTabIndex>("TabIndex"),
        Prop::Integer<&T::FTag>("Tag"),
        Prop::Boolean<&T::FToogle>("Toogle"),
        Prop::String<&T::FTop>("Top"),
        Prop::Boolean<&T::FUnLoad>("UnLoad"),
        Prop::Boolean<&T::FVisible>("Visible"),
    });
    return list;
}

void TMenuCollectionItem::Assign(const TXMLCollectionItem &source)
{
    const auto *s = dynamic_cast<const TMenuCollectionItem *>(&source);
    // A source of another item class gets only the base class's copy.
    if (!s)
        return TXMLCollectionItem::Assign(source);
    FButtons = s->FButtons;
    FCache = s->FCache;
    FCaption = s->FCaption;
    FChecked = s->FChecked;
    FCommand = s->FCommand;
    FCount = s->FCount;
    FEnabled = s->FEnabled;
    FGroup = s->FGroup;
    FGroupIndex = s->FGroupIndex;
    FHidden = s->FHidden;
    FHint = s->FHint;
    FHotKey = s->FHotKey;
    FImageIndex = s->FImageIndex;
    FMenuStyle = s->FMenuStyle;
    FModuleName = s->FModuleName;
    FNoAdd = s->FNoAdd;
    FPath = s->FPath;
    FParameters = s->FParameters;
    FOptions = s->FOptions;
    FPermission = s->FPermission;
    FRunStyle = s->FRunStyle;
    FScreenStyle = s->FScreenStyle;
    FSearch = s->FSearch;
    FShortCaption = s->FShortCaption;
    FTabIndex = s->FTabIndex;
    FTag = s->FTag;
    FToogle = s->FToogle;
    FTop = s->FTop;
    FUnLoad = s->FUnLoad;
    FVisible = s->FVisible;
}

TMenuCollection *TMenuCollectionItem::MenuCollection() const
{
    return static_cast<TMenuCollection *>(Collection());
}

void TMenuCollectionItem::AfterParse()
{
    // An entry parsed outside a collection, or in a collection without an owner, is registered
    // nowhere.
    if (TMenuCollection *c = MenuCollection(); c && c->Owner())
        c->Owner()->RegisterItem(*this);
}

QStringView TrimmedControl(QStringView text)
{
    // Narrows the view instead of copying, removing characters 0 to 32 from both ends.
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text = text.sliced(1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    return text;
}

QString TrimControl(QStringView text)
{
    return TrimmedControl(text).toString();
}

bool IsTrimmedControl(QStringView text)
{
    return text.isEmpty() || (text.front().unicode() > 32 && text.back().unicode() > 32);
}

QString TrimControl(const QString &text)
{
    // Hands back the same shared text when neither end needs trimming, so the common case makes no
    // copy.
    if (IsTrimmedControl(text))
        return text;
    return TrimControl(QStringView(text));
}

QString UpperCaseAscii(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        c = UpperCaseAscii(c);
    return out;
}

QString UpperCaseAscii(const QString &text)
{
    // The copy is made only once a letter from a to z is met.
    for (QChar c : text)
        if (UpperCaseAscii(c) != c)
            return UpperCaseAscii(QStringView(text));
    return text;
}

QString StoredTextProblem(const QString &label, QByteArrayView property, const QString &value)
{
    // The cheap checks come first; only a value that passes them is written and read back.
    if (value.contains(u'\r') || value.contains(u'\n'))
        return QStringLiteral("%1: 줄 바꿈은 메뉴 파일에 저장할 수 없습니다.").arg(label);
    if (!readsBackFromCodePage(value))
        return QStringLiteral("%1: 메뉴 파일(코드 페이지 949)에 저장할 수 없는 문자가 있습니다.").arg(label);
    // Store the value in an entry of its own and read the line back: every
    // property must come back as it was.
    TMenuCollection scratch;
    TMenuCollectionItem *written = scratch.Add();
    const TPropList &props = TMenuCollectionItem::PropertyList();
    // Setting the value on its own entry and parsing that entry's text into a second entry shows
    // whether any property, not only this one, comes back changed.
    props.Find(property)->SetStr(*written, value);
    TMenuCollectionItem *read = scratch.Add();
    read->ParseXML(written->Entity());
    for (const TPropInfo &prop : props.Items()) {
        if (PropertyToText(*written, prop) != PropertyToText(*read, prop))
            return QStringLiteral("%1: 이 내용은 메뉴 파일에서 다른 값으로 읽힙니다. "
                                  "\"<\"와 \">\"로 된 표기를 고쳐 주십시오.")
                .arg(label);
    }
    // A null text means the value can be stored.
    return QString();
}

QString TMenuCollectionItem::Name() const
{
    // The caption "[10]  Sales " gives "Sales"; a caption with no "]" comes back whole and
    // untrimmed.
    const qsizetype bracket = FCaption.indexOf(u']');
    if (bracket < 0)
        return FCaption;
    return TrimControl(QStringView(FCaption).sliced(bracket + 1));
}

TMenuCollection::~TMenuCollection() = default;

TMenuFileForm MenuFileForm(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    const QByteArray head = file.read(kMenuFormProbeSize);
    // An empty head is plain, and a head that starts a zlib stream counts as compressed even if it
    // also holds "<".
    if (head.isEmpty() || (!StartsZlibStream(head) && head.contains('<')))
        return TMenuFileForm::Plain;
    return TMenuFileForm::Compressed;
}

std::unique_ptr<TXMLCollectionItem> TMenuCollection::NewItem() const
{
    // The entry's constructor is private, and TMenuCollection can call it as a friend.
    return std::unique_ptr<TXMLCollectionItem>(new TMenuCollectionItem());
}

void TMenuCollection::ItemRemoving(TXMLCollectionItem &item)
{
    if (FOwner)
        FOwner->UnregisterItem(static_cast<TMenuCollectionItem &>(item));
}

void TMenuCollection::ItemRead(TXMLCollectionItem &item)
{
    if (FOwner)
        FOwner->ItemRead(static_cast<TMenuCollectionItem &>(item));
}

void TMenuCollection::ReadEnded() noexcept
{
    if (FOwner)
        FOwner->ReadEnded();
}

int TMenuShape::GreatestLevel() const
{
    // A shape with no entry placed reports level 0.
    return Level.empty() ? 0 : *std::max_element(Level.begin(), Level.end());
}

TMenuShape ReadMenuShape(const TMenuCollection &items)
{
    TMenuShape shape;
    // Children each placed entry still waits for, to find the one that asked
    // past the end.
    std::vector<qint64> waiting;
    // Handles are entry index + 1; 0 (the value-initialised handle) is "no parent".
    auto place = [&](qsizetype parent, const TMenuCollectionItem &entry) -> qsizetype {
        // Handle 0 gives p = -1, a top-level entry at level 1; each child is one level below its
        // parent.
        const qsizetype p = parent - 1;
        shape.Parent.push_back(p);
        shape.Level.push_back(p < 0 ? 1 : shape.Level[size_t(p)] + 1);
        // Each entry starts out waiting for its Count children, and its parent now waits for one
        // fewer.
        waiting.push_back(entry.Count());
        if (p >= 0)
            --waiting[size_t(p)];
        // Right after the push, Placed() is this entry's index + 1, which is its handle.
        return shape.Placed();
    };
    try {
        ReadMenuTree<qsizetype>(items, place);
    } catch (const EListError &e) {
        shape.Error = e.Message();
        // Walks up from the last placed entry to the first one that still waits. For example, with
        // A (Count 2) followed by B (Count 0) at the end, waiting is [1, 0]: B is passed over and
        // A is the asking entry. If no entry waits, AskingEntry stays -1.
        qsizetype n = shape.Placed() - 1;
        while (n >= 0 && waiting[size_t(n)] <= 0)
            n = shape.Parent[size_t(n)];
        shape.AskingEntry = n;
    }
    return shape;
}
