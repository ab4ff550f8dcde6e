#include "vrelMiniXML.h"

#include "vrelCodePage.h"
#include "vrelSaveFile.h"
#include "vrelZLib.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <typeinfo>
#include <cmath>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

constexpr QByteArrayView kHeader = "<?xml version = \"1.0\" ?>";
constexpr QByteArrayView kCrLf = "\r\n";

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

bool sameIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    // Names are mostly spelt as declared: bytes that agree need no folding.
    qsizetype i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    for (; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Whether the `n` bytes at `a` and `b` agree. What the reader compares is
// short (tags, flags, numbers, a caption): whole words inline, the last one
// overlapping the one before, cost less than a library call.
Q_ALWAYS_INLINE bool sameMemory(const char *a, const char *b, qsizetype n)
{
    const auto word = [](const char *p, auto width) {
        decltype(width) w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8) {
        // Most of it is 8 to 16 bytes long: two words, no loop.
        if (n <= 16)
            return word(a, quint64()) == word(b, quint64()) && word(a + n - 8, quint64()) == word(b + n - 8, quint64());
        for (qsizetype i = 0; i + 8 < n; i += 8)
            if (word(a + i, quint64()) != word(b + i, quint64()))
                return false;
        return word(a + n - 8, quint64()) == word(b + n - 8, quint64());
    }
    if (n >= 4)
        return word(a, quint32()) == word(b, quint32()) && word(a + n - 4, quint32()) == word(b + n - 4, quint32());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The first `c` in `text` at or after `from`, or -1. The bytes looked for in
// a line are mostly a few bytes away (a tag's ">", the "<" after a short
// value), too near for a library search to pay its call: sixteen bytes are
// compared at a time, the last few one by one.
Q_ALWAYS_INLINE qsizetype findByte(QByteArrayView text, qsizetype from, char c)
{
    const char *data = text.data();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))
            return i + std::countr_zero(unsigned(hits));
    }
#endif
    for (; i < text.size(); ++i)
        if (data[i] == c)
            return i;
    return -1;
}

bool isBlank(char c)
{
    return c == ' ';
}

// Signed number as the library reads integers: leading blanks, a sign, decimal
// digits or, after "$" or "0x", hexadecimal digits; nothing may follow. Hex
// numbers may use the full unsigned width of the field (0xFFFFFFFF is -1).
bool parseInteger(QByteArrayView text, int bits, qint64 &out)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    const quint64 limit = base == 16 ? (bits == 64 ? std::numeric_limits<quint64>::max()
                                                   : quint64(std::numeric_limits<quint32>::max()))
                                     : quint64(bits == 64 ? std::numeric_limits<qint64>::max()
                                                          : std::numeric_limits<qint32>::max())
                              + (negative ? 1 : 0);
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && lower(c) >= 'a' && lower(c) <= 'f')
            digit = lower(c) - 'a' + 10;
        else
            return false;
        // value * base + digit, unless it passes the limit: checked without
        // a division per digit.
        quint64 next = 0;
        if (__builtin_mul_overflow(value, quint64(base), &next) || __builtin_add_overflow(next, quint64(digit), &next)
            || next > limit)
            return false;
        value = next;
    }
    if (base == 16) {
        qint64 v = bits == 64 ? qint64(value) : qint64(qint32(quint32(value)));
        out = negative ? -v : v;
    } else {
        out = negative ? qint64(0 - value) : qint64(value);
    }
    return true;
}

// The library's general floating-point format: up to 15 significant digits,
// fixed notation unless the value needs more than 15 digits before the point
// or is below 0.00001 in size; the exponent without "+" and leading zeros. The
// decimal separator is always ".", so that a file reads the same everywhere.
QString floatToText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0)
        return QStringLiteral("0");
    const QString sci = QString::number(v, 'e', 14);
    const int exponent = sci.mid(sci.indexOf(u'e') + 1).toInt();
    if (exponent >= 15 || exponent < -5) {
        QString mantissa = sci.left(sci.indexOf(u'e'));
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        return mantissa + u'E' + QString::number(exponent);
    }
    QString fixed = QString::number(v, 'f', std::max(0, 14 - exponent));
    if (fixed.contains(u'.')) {
        while (fixed.endsWith(u'0'))
            fixed.chop(1);
        if (fixed.endsWith(u'.'))
            fixed.chop(1);
    }
    return fixed;
}

// A number with "." as decimal separator, blanks around it allowed; the texts
// that floatToText gives for infinities and "not a number" read back too.
bool parseFloat(QByteArrayView text, double &out)
{
    // No number holds a "<"; such a text (one that runs on over further
    // elements) is refused before it is copied.
    if (text.contains('<'))
        return false;
    const QByteArray trimmed = text.toByteArray().trimmed();
    const QByteArray upper = trimmed.toUpper();
    if (upper == "NAN") {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (upper == "INF" || upper == "+INF" || upper == "-INF") {
        out = upper.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
        return true;
    }
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    if (ok)
        out = v;
    return ok;
}

qsizetype memberIndex(const QList<QByteArray> &members, QByteArrayView name)
{
    for (qsizetype i = 0; i < members.size(); ++i)
        if (sameIgnoringCase(members[i], name))
            return i;
    return -1;
}

bool parseSet(const QList<QByteArray> &members, QByteArrayView text, qint64 &out)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '[')
        ++i;
    auto separator = [](char c) { return c == ',' || c == ' ' || c == ']'; };
    qint64 mask = 0;
    while (i < text.size()) {
        while (i < text.size() && separator(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !separator(text[i])) {
            if (text[i] == '<')
                return false; // no member name holds one: the text runs on over further elements
            ++i;
        }
        if (i == start)
            break;
        const qsizetype m = memberIndex(members, text.sliced(start, i - start));
        if (m < 0)
            return false;
        mask |= qint64(1) << m;
    }
    out = mask;
    return true;
}

// Appends to a byte array through a plain cursor: the array is grown ahead
// (doubling) and every piece is one copy, rather than a call of the array's
// own append with its checks for each of the many short pieces of a line.
// The array gets its true size back when the cursor goes.
class TTextCursor {
public:
    explicit TTextCursor(QByteArray &out) : FOut(out), FEnd(out.size()) { FData = FOut.data(); }
    ~TTextCursor() { FOut.resize(FEnd); }
    TTextCursor(const TTextCursor &) = delete;
    TTextCursor &operator=(const TTextCursor &) = delete;

    void Put(QByteArrayView bytes)
    {
        std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size()));
        FEnd += bytes.size();
    }
    void Put(char c)
    {
        *room(1) = c;
        ++FEnd;
    }
    void PutDecimal(qint64 value)
    {
        char *at = room(24);
        FEnd += std::to_chars(at, at + 24, value).ptr - at;
    }
    // Text in the code page.
    void PutEncoded(QStringView text)
    {
        FOut.resize(FEnd);
        appendCodePage(FOut, text);
        FEnd = FOut.size();
        FData = FOut.data();
    }

private:
    char *room(qsizetype n)
    {
        if (FEnd + n > FOut.size()) {
            FOut.resize(std::max(FEnd + n, 2 * FOut.size() + 1024));
            FData = FOut.data();
        }
        return FData + FEnd;
    }

    QByteArray &FOut;
    qsizetype FEnd;
    char *FData;
};

// "[a,b]": the names of the members in the mask, in ordinal order.
void putSetText(TTextCursor &out, const QList<QByteArray> &members, qint64 mask)
{
    out.Put('[');
    bool first = true;
    for (qsizetype m = 0; m < members.size(); ++m) {
        if (!(mask & (qint64(1) << m)))
            continue;
        if (!first)
            out.Put(',');
        out.Put(members[m]);
        first = false;
    }
    out.Put(']');
}

QString setToText(const QList<QByteArray> &members, qint64 mask)
{
    QByteArray text;
    {
        TTextCursor cursor(text);
        putSetText(cursor, members, mask);
    }
    return QString::fromLatin1(text);
}

// The text of an element as it stands in the file (8-bit, code page),
// written straight to the text: no text of its own for each value.
void putPropertyBytes(TTextCursor &out, const TXMLCollectionItem &item, const TPropInfo &prop)
{
    switch (prop.Kind) {
    case TPropKind::Integer:
    case TPropKind::Int64:
        out.PutDecimal(prop.GetOrd(item));
        return;
    case TPropKind::String:
        out.PutEncoded(prop.GetStr(item));
        return;
    case TPropKind::Char:
        // The byte itself: a lone byte of the code page has no Unicode form.
        out.Put(char(prop.GetOrd(item)));
        return;
    case TPropKind::Enumeration: {
        const qint64 v = prop.GetOrd(item);
        if (v >= 0 && v < prop.Members.size())
            out.Put(prop.Members[v]);
        return;
    }
    case TPropKind::Set:
        putSetText(out, prop.Members, prop.GetOrd(item));
        return;
    default:
        out.PutEncoded(PropertyToText(item, prop));
        return;
    }
}

// Finds "</" + name + ">" on one line. The usual line has each closing tag
// right after its value, so a search first looks at the next "<" only; the
// rest is answered from the positions of every closing tag that names a
// stored property, gathered in one pass over the line the first time they are
// needed and kept per spelling of the name. So a line with many opening tags
// whose closing tags are far away or missing, in any mix of letter cases, is
// never scanned to its end again for each of them.
class TClosingTags {
public:
    TClosingTags(QByteArrayView line, const TPropList &props, qint64 &work)
        : FLine(line), FProps(props), FWork(work)
    {
    }

    // First occurrence at or after `from`, or -1.
    qsizetype Find(QByteArrayView name, qsizetype from)
    {
        FWasNext = false;
        const char *begin = FLine.data();
        const char *end = begin + FLine.size();
        const qsizetype ltAt = findByte(FLine, from, '<');
        FWork += (ltAt >= 0 ? ltAt + 1 : FLine.size()) - from;
        if (ltAt < 0)
            return -1;
        const char *lt = begin + ltAt;
        FWasNext = end - lt >= name.size() + 3 && lt[1] == '/' && lt[name.size() + 2] == '>'
            && sameMemory(lt + 2, name.data(), name.size());
        if (FWasNext)
            return lt - begin;
        if (!FIndexed)
            index();
        const auto it = FAt.find(std::string_view(name.data(), size_t(name.size())));
        if (it == FAt.end())
            return -1;
        const auto at = std::lower_bound(it->second.begin(), it->second.end(), from);
        return at == it->second.end() ? -1 : *at;
    }

    // Whether the last Find found the tag at the first "<" after `from`.
    bool WasNext() const { return FWasNext; }

private:
    void index()
    {
        FIndexed = true;
        FWork += FLine.size();
        qsizetype gt = -1; // the first ">" after the current "</", found once per stretch
        for (qsizetype at = FLine.indexOf("</"); at >= 0; at = FLine.indexOf("</", at + 2)) {
            if (gt < at + 2) {
                gt = FLine.indexOf('>', at + 2);
                if (gt < 0)
                    return;
            }
            const QByteArrayView name = FLine.sliced(at + 2, gt - at - 2);
            if (FProps.Find(name))
                FAt[std::string_view(name.data(), size_t(name.size()))].push_back(at);
        }
    }

    QByteArrayView FLine;
    const TPropList &FProps;
    qint64 &FWork;
    bool FWasNext = false;
    bool FIndexed = false;
    std::unordered_map<std::string_view, std::vector<qsizetype>> FAt;
};

// Calls `line` for each line of `text`, as SplitLines lists them.
template <class Line>
void forEachLine(QByteArrayView text, Line line)
{
    const char *p = text.data();
    const char *end = p + text.size();
    // The next LF at or after p; searched again only once p has passed it, so
    // that text with lone CRs is not scanned to its end for every line.
    const char *lf = nullptr;
    while (p < end) {
        if (!lf || lf < p) {
            lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!lf)
                lf = end;
        }
        // A lone CR also ends a line; look for one before the next LF.
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(lf - p)));
        const char *stop = cr ? cr : lf;
        line(QByteArrayView(p, stop - p));
        if (stop == end)
            p = end;
        else if (cr && cr + 1 < end && cr[1] == '\n')
            p = cr + 2;
        else
            p = stop + 1;
    }
}

// Length of the part of `text` made of whole lines: up to its last line
// break at or after `from`, but not up to a CR at its very end, which may
// be the first half of a CR LF; 0 when there is no such break.
qsizetype wholeLinesLength(QByteArrayView text, qsizetype from)
{
    for (qsizetype i = text.size() - 1; i >= from; --i)
        if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size()))
            return i + 1;
    return 0;
}

// The item's one-line text, appended to `out`; `element` is the item's
// element name.
void appendEntity(QByteArray &out, const TXMLCollectionItem &item, QByteArrayView element)
{
    TTextCursor cursor(out);
    cursor.Put("  <");
    cursor.Put(element);
    cursor.Put('>');
    for (const TPropInfo &p : item.GetPropertyList().Items()) {
        cursor.Put(p.OpenTag);
        putPropertyBytes(cursor, item, p);
        cursor.Put(p.CloseTag);
    }
    cursor.Put("</");
    cursor.Put(element);
    cursor.Put('>');
}

// The lines that open and close the text of a list.
void appendListHead(QByteArray &out, QByteArrayView dtd)
{
    out += kHeader;
    out += kCrLf;
    out += '<';
    out += dtd;
    out += '>';
    out += kCrLf;
}

void appendListTail(QByteArray &out, QByteArrayView dtd)
{
    out += "</";
    out += dtd;
    out += '>';
}

bool holdsLineBreak(QByteArrayView text)
{
    return std::memchr(text.data(), '\r', size_t(text.size())) || std::memchr(text.data(), '\n', size_t(text.size()));
}

// Appends `text` with each of its line breaks (CR LF, a lone CR, a lone LF)
// written as CR LF.
void appendWithCrLfBreaks(QByteArray &out, QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        out += kCrLf;
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
}

bool startsWithByteOrderMark(QByteArrayView text)
{
    return text.startsWith("\xEF\xBB\xBF") || text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF");
}

// The property at `next` when `line` holds its opening tag, exactly as
// declared, at `lt`; `next` then moves past it. Null otherwise.
const TPropInfo *expectedAt(const TPropList &props, QByteArrayView line, qsizetype lt, qsizetype &next)
{
    if (next >= props.Count())
        return nullptr;
    const TPropInfo &prop = props.Items()[size_t(next)];
    const qsizetype size = prop.OpenTag.size();
    if (line.size() - lt < size || !sameMemory(line.data() + lt, prop.OpenTag.constData(), size))
        return nullptr;
    ++next;
    return &prop;
}

// A copy of some stored bytes, to compare later ones with. The bytes of a
// value are mostly short: those are kept in place, where a comparison finds
// them at once; only longer ones take a block of their own.
class TKeptBytes {
public:
    Q_ALWAYS_INLINE bool Holds(QByteArrayView bytes) const
    {
        return FSize == bytes.size() && sameMemory(data(), bytes.data(), FSize);
    }

    // Raises when a long text cannot be kept; what was kept before stays.
    void Keep(QByteArrayView bytes)
    {
        char *to = FInline;
        if (bytes.size() > kInline) {
            FLong.resize(bytes.size()); // within its block when a long text was kept before
            to = FLong.data();
        }
        if (!bytes.isEmpty()) // an empty view may have no bytes at all
            std::memcpy(to, bytes.data(), size_t(bytes.size()));
        FSize = bytes.size();
    }

private:
    static constexpr qsizetype kInline = 48;
    const char *data() const { return FSize > kInline ? FLong.constData() : FInline; }

    qsizetype FSize = 0;
    char FInline[kInline];
    QByteArray FLong;
};

// What a read of many lines has converted so far, to take again when the same
// bytes come back. A menu repeats most of its values line after line: the
// same flags, styles and numbers, and a few texts many times over (a parent's
// caption as the top of each child, a module's name as its command, the
// hints). A repeat then costs a comparison instead of a conversion, and a
// repeated text is shared by the entries instead of being decoded into a
// block of its own.
class TReadMemo {
public:
    TReadMemo() = default;
    TReadMemo(const TReadMemo &) = delete;
    TReadMemo &operator=(const TReadMemo &) = delete;
    ~TReadMemo() { LineReadWork.fetch_add(Work, std::memory_order_relaxed); }

    // The reading work of the lines read with this memo, added to
    // LineReadWork once at the end rather than line by line.
    qint64 Work = 0;

    // Starts the values of another line, of an item with these properties.
    void BeginLine(const TPropList &props)
    {
        FKnownThisLine.clear();
        if (FOrdinals.size() < size_t(props.Count()))
            FOrdinals.resize(size_t(props.Count()));
    }

    // Whether `name` is the one last kept by KeepNoProperty for these
    // properties: a name that names none of them. Every line starts with the
    // item's own element, which is then passed over without a lookup.
    bool NamesNoProperty(const TPropList &props, QByteArrayView name) const
    {
        return FNoPropertyOf == &props && FNoProperty.Holds(name);
    }
    void KeepNoProperty(const TPropList &props, QByteArrayView name)
    {
        FNoPropertyOf = &props;
        FNoProperty.Keep(name);
    }

    // Forgets the texts the current line has given so far: the line is read
    // again another way, which may set their properties anew.
    void ForgetLine()
    {
        for (TText *slot : FKnownThisLine)
            slot->Item = nullptr;
        FKnownThisLine.clear();
    }

    // Sets the property at `index` of the item's list from `text`, as
    // TextToProperty does.
    bool Take(TXMLCollectionItem &item, const TPropInfo &prop, qsizetype index, QByteArrayView text)
    {
        switch (prop.Kind) {
        case TPropKind::String:
            takeText(item, prop, text);
            return true;
        case TPropKind::Integer:
        case TPropKind::Int64:
        case TPropKind::Enumeration:
        case TPropKind::Set:
            return takeOrdinal(item, prop, index, text);
        default:
            return TextToProperty(item, prop, text);
        }
    }

private:
    // The value the property's last readable text gave, with the text kept
    // in place: a number, a flag or a set is short. A longer text is not
    // kept, and its value is read anew each time.
    struct TOrdinal {
        static constexpr qsizetype kCapacity = 64;
        const TPropInfo *Prop = nullptr;
        qsizetype Size = 0;
        qint64 Value = 0;
        char Bytes[kCapacity];

        bool Holds(const TPropInfo &prop, QByteArrayView text) const
        {
            return Prop == &prop && Size == text.size() && sameMemory(Bytes, text.data(), Size);
        }
    };

    bool takeOrdinal(TXMLCollectionItem &item, const TPropInfo &prop, qsizetype index, QByteArrayView text)
    {
        TOrdinal &last = FOrdinals[size_t(index)]; // sized by BeginLine
        if (last.Holds(prop, text)) {
            prop.SetOrd(item, last.Value);
            return true;
        }
        if (!TextToProperty(item, prop, text))
            return false;
        if (text.size() <= TOrdinal::kCapacity) {
            last.Prop = &prop;
            last.Size = text.size();
            if (!text.isEmpty()) // an empty view may have no bytes at all
                std::memcpy(last.Bytes, text.data(), size_t(text.size()));
            last.Value = prop.GetOrd(item);
        }
        return true;
    }

    // Each slot knows the last text decoded whose bytes hash to it by the
    // item and property that hold it: the items read live as long as the
    // read, and a reading of a line sets each property once (a line read
    // again forgets what it gave first). Holding no reference of its
    // own, a slot costs no release when another text takes it: that release
    // would touch a text decoded long before. Only a text the property holds
    // as it was decoded is known again.
    void takeText(TXMLCollectionItem &item, const TPropInfo &prop, QByteArrayView text)
    {
        if (text.isEmpty()) {
            prop.SetStr(item, FEmpty);
            return;
        }
        TText &slot = FTexts[slotOf(text)];
        if (slot.Item && slot.Bytes.Holds(text)) {
            prop.SetStr(item, slot.Prop->GetStr(*slot.Item));
            return;
        }
        const QString decoded = fromCodePage(text);
        prop.SetStr(item, decoded);
        const bool held = prop.GetStr(item).isSharedWith(decoded);
        slot.Item = nullptr; // known again only once its bytes are kept
        slot.Bytes.Keep(text);
        slot.Item = held ? &item : nullptr;
        slot.Prop = &prop;
        if (held)
            FKnownThisLine.append(&slot);
    }

    static constexpr int kSlotBits = 10;
    static constexpr size_t kTextSlots = size_t(1) << kSlotBits;

    // A cheap mix of the length and eight bytes at each end, where texts of
    // a menu differ most, read as two words.
    static size_t slotOf(QByteArrayView bytes)
    {
        const qsizetype n = bytes.size();
        quint64 head = 0;
        quint64 tail = 0;
        std::memcpy(&head, bytes.data(), size_t(std::min<qsizetype>(n, 8)));
        if (n > 8)
            std::memcpy(&tail, bytes.data() + n - 8, 8);
        const quint64 h = head * 0x9E3779B97F4A7C15ull + tail * 0xC2B2AE3D27D4EB4Full + quint64(n);
        return size_t(h >> (64 - kSlotBits));
    }

    struct TText {
        TKeptBytes Bytes;
        const TXMLCollectionItem *Item = nullptr;
        const TPropInfo *Prop = nullptr;
    };
    QString FEmpty;
    std::vector<TText> FTexts = std::vector<TText>(kTextSlots);
    QVarLengthArray<TText *, 32> FKnownThisLine;
    std::vector<TOrdinal> FOrdinals;
    const TPropList *FNoPropertyOf = nullptr;
    TKeptBytes FNoProperty;
};

// Reads a line as the writer writes it: every element is a property further
// down the list than the one before, spelt as declared, with its value ending
// at its own closing tag; elements that name no property are passed over. Each value is
// taken as it comes. False as soon as the line holds anything else: the line
// is then read the general way, which takes the same values again and the
// rest, so what this has taken by then changes nothing.
bool readInOrder(TXMLCollectionItem &item, QByteArrayView line, TReadMemo &memo, qint64 &work)
{
    const TPropList &props = item.GetPropertyList();
    // Held in locals: the calls that set values could, for all the compiler
    // knows, change the list, which would have it read the list again for
    // every value.
    const TPropInfo *const list = props.Items().data();
    const size_t count = size_t(props.Count());
    const char *const data = line.data();
    const qsizetype size = line.size();
    const auto opensAt = [&](const QByteArray &tag, qsizetype lt) {
        return size - lt >= tag.size() && sameMemory(data + lt, tag.constData(), tag.size());
    };
    // The line is looked at from its start to where the reading stops, each
    // byte once: counted then, not value by value.
    const auto stopAt = [&](qsizetype upTo, bool read) {
        work += upTo;
        return read;
    };
    size_t next = 0;
    qsizetype pos = 0;
    for (;;) {
        // The writer starts each element right after the one before.
        const qsizetype lt = pos < size && data[pos] == '<' ? pos : findByte(line, pos, '<');
        if (lt < 0)
            return stopAt(size, true);
        if (lt + 1 < size && data[lt + 1] == '/') {
            pos = lt + 1; // a closing tag of an element not read here
            continue;
        }
        // The writer leaves no property out: the next one is tried first.
        size_t at = next;
        if (at == count || !opensAt(list[at].OpenTag, lt)) {
            const qsizetype gt = findByte(line, lt + 1, '>');
            if (gt < 0)
                return stopAt(size, true);
            const QByteArrayView name = line.sliced(lt + 1, gt - lt - 1);
            if (memo.NamesNoProperty(props, name)) {
                pos = gt + 1;
                continue;
            }
            const TPropInfo *found = props.Find(name);
            if (!found) {
                memo.KeepNoProperty(props, name);
                pos = gt + 1;
                continue;
            }
            at = size_t(found - list);
            if (at < next || !sameMemory(found->Name.constData(), name.data(), name.size()))
                return stopAt(gt + 1, false);
        }
        next = at;
        const TPropInfo &prop = list[next];
        const qsizetype from = lt + prop.OpenTag.size();
        const qsizetype end = findByte(line, from, '<');
        if (end < 0)
            return stopAt(size, false);
        if (!opensAt(prop.CloseTag, end))
            return stopAt(end + 1, false);
        const QByteArrayView text = line.sliced(from, end - from);
        if (prop.Kind == TPropKind::String || prop.Kind == TPropKind::Variant)
            work += text.size();
        try {
            memo.Take(item, prop, qsizetype(next), text);
        } catch (...) {
            // A value that cannot be taken leaves the property as it was.
        }
        ++next;
        pos = end + prop.CloseTag.size();
    }
}

// Reads the properties that one line holds into `item`. Each element sets its
// property in turn, and one that does not read leaves the value before it; so
// a property ends with the value of its last element that reads. The elements
// are therefore gathered first and tried from the last one back, stopping at
// the first per property that reads: a line with many opening tags of one
// property before a single closing tag converts the long text once, not once
// for each of them. The values of the other kinds stop reading at the next "<",
// which is where the next element starts.
void readProperties(TXMLCollectionItem &item, QByteArrayView line, TReadMemo *memo = nullptr)
{
    struct TElement {
        const TPropInfo *Prop;
        QByteArrayView Text;
    };
    qint64 lineWork = 0;
    qint64 &work = memo ? memo->Work : lineWork;
    if (memo) {
        memo->BeginLine(item.GetPropertyList());
        if (readInOrder(item, line, *memo, work))
            return;
        memo->ForgetLine();
    }
    const TPropList &props = item.GetPropertyList();
    TClosingTags closingTags(line, props, work);
    QVarLengthArray<TElement, 64> elements;
    qsizetype pos = 0;
    qsizetype nextProp = 0;
    for (;;) {
        qsizetype lt = findByte(line, pos, '<');
        while (lt >= 0 && lt + 1 < line.size() && line[lt + 1] == '/')
            lt = findByte(line, lt + 1, '<');
        if (lt < 0)
            break;
        // The property the file's order puts next, spelt as declared, is
        // known by its opening tag at once; any other tag is looked up.
        const TPropInfo *prop = expectedAt(props, line, lt, nextProp);
        const qsizetype gt = prop ? lt + prop->OpenTag.size() - 1 : findByte(line, lt + 1, '>');
        if (gt < 0)
            break;
        const QByteArrayView name = line.sliced(lt + 1, gt - lt - 1);
        pos = gt + 1;
        if (!prop)
            prop = props.FindFrom(name, nextProp);
        if (prop) {
            const qsizetype close = closingTags.Find(name, gt + 1);
            elements.append({prop, close < 0 ? QByteArrayView() : line.sliced(gt + 1, close - gt - 1)});
            // A closing tag right after the value is passed over at once:
            // nothing between them can start an element.
            if (close >= 0 && closingTags.WasNext())
                pos = close + name.size() + 3;
        }
    }
    const TPropInfo *first = props.Items().data();
    QVarLengthArray<bool, 64> done(props.Count(), false);
    for (qsizetype i = elements.size() - 1; i >= 0; --i) {
        const TElement &e = elements[i];
        bool &propDone = done[e.Prop - first];
        if (propDone)
            continue;
        if (e.Prop->Kind == TPropKind::String || e.Prop->Kind == TPropKind::Variant)
            work += e.Text.size();
        try {
            propDone = memo ? memo->Take(item, *e.Prop, e.Prop - first, e.Text) : TextToProperty(item, *e.Prop, e.Text);
        } catch (...) {
            // A value that cannot be taken leaves the property as it was.
        }
    }
    if (!memo)
        LineReadWork.fetch_add(work, std::memory_order_relaxed);
}


// Reads the items of a collection's text as the text arrives in pieces, on as
// many threads as help, and hands them over in the order of their lines. The
// text is split into lines as SplitLines does; its first two lines and its
// last one hold no item, every line between them holds one.
//
// The calling thread passes over the first two lines and gathers the rest
// into batches of whole lines, of about kBatchBytes each. A batch is split
// into lines and read by whichever reading thread is free, the calling one
// included, each with a memo of its own. The items of a batch are handed over
// on the calling thread once those of every batch before it have been; the
// last item read is held back until another follows, since the text's last
// line holds none. A text of one batch is read on the calling thread alone.
//
// A text of more lines than `maxItems` items raises `tooMany` on the calling
// thread, as soon as a reading thread has counted them: the batches in
// between are few, so the items read past the limit are few too.
class TItemReading final : public QIODevice {
public:
    using TNewItem = std::function<std::unique_ptr<TXMLCollectionItem>()>;
    using TTake = std::function<void(std::unique_ptr<TXMLCollectionItem>)>;

    TItemReading(TNewItem newItem, TTake take, qsizetype maxItems, std::function<void()> tooMany)
        : FNewItem(std::move(newItem)), FTake(std::move(take)), FTooMany(std::move(tooMany)), FMaxItems(maxItems)
    {
        open(QIODevice::WriteOnly);
    }
    TItemReading(const TItemReading &) = delete;
    TItemReading &operator=(const TItemReading &) = delete;

    // Stops the reading threads; the items not handed over are freed.
    ~TItemReading() override
    {
        {
            const std::lock_guard lock(FMutex);
            FStop = true;
            FWaiting.clear();
        }
        FWork.notify_all();
        for (std::thread &thread : FThreads)
            thread.join();
    }

    // Reads the rest of the text and hands over every item it holds.
    void Finish()
    {
        if (FFilling && !FFilling->Bytes.empty())
            pass(std::move(FFilling));
        while (!FBatches.empty()) {
            if (!readWaitingHere())
                takeReady(true);
        }
        FHeld.reset(); // the text's last line
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // A text written at once is gathered a batch at a time all the same.
        for (qint64 at = 0; at < size; at += kBatchBytes)
            write(QByteArrayView(data + at, std::min<qint64>(kBatchBytes, size - at)));
        return size;
    }

private:
    static constexpr qsizetype kBatchBytes = 64 * 1024;
    // The most reading threads, the calling one included: past four the
    // calling thread, which reads the text in and hands the items over,
    // cannot keep more of them busy.
    static constexpr unsigned kMostThreads = 4;
    // Batches between the one being gathered and the next to hand over:
    // enough to keep every thread busy, few enough to keep little text aside.
    static constexpr size_t kMostBatches = 2 * kMostThreads;
    // Lines a reading thread reads before it adds them to the count of lines.
    static constexpr qsizetype kLinesCounted = 1024;

    struct TBatch {
        std::string Bytes; // whole lines
        std::vector<std::unique_ptr<TXMLCollectionItem>> Items;
        std::exception_ptr Error;
        bool TooMany = false;
        bool Done = false; // under FMutex
    };

    void write(QByteArrayView piece)
    {
        if (FTooManyLines.load(std::memory_order_relaxed))
            FTooMany();
        piece = piece.sliced(passHead(piece));
        if (piece.isEmpty())
            return;
        if (!FFilling)
            FFilling = newBatch();
        std::string &bytes = FFilling->Bytes;
        const qsizetype before = qsizetype(bytes.size());
        bytes.append(piece.data(), size_t(piece.size()));
        if (qsizetype(bytes.size()) < kBatchBytes)
            return;
        // Only the new bytes, and a CR just before them, can end the last
        // whole line: a long line is not scanned again for every piece.
        const qsizetype whole = wholeLinesLength(bytes, std::max<qsizetype>(before - 1, 0));
        if (whole == 0)
            return;
        std::unique_ptr<TBatch> next = newBatch();
        next->Bytes.assign(bytes, size_t(whole));
        bytes.resize(size_t(whole));
        pass(std::exchange(FFilling, std::move(next)));
    }

    // How many bytes at the start of `piece` belong to the text's first two
    // lines, which hold no item; the rest of the text is all item lines.
    qsizetype passHead(QByteArrayView piece)
    {
        const char *p = piece.data();
        const qsizetype n = piece.size();
        qsizetype i = 0;
        if (FHeadCR && n > 0) {
            FHeadCR = false; // the LF of a CR LF that the last piece ended in
            if (p[0] == '\n')
                i = 1;
        }
        while (FHeadLines > 0 && i < n) {
            qsizetype end = i;
            while (end < n && p[end] != '\r' && p[end] != '\n')
                ++end;
            if (end == n)
                return n;
            --FHeadLines;
            i = end + 1;
            if (p[end] == '\r') {
                if (i == n)
                    FHeadCR = true;
                else if (p[i] == '\n')
                    ++i;
            }
        }
        return i;
    }

    // A batch to gather: one handed over before when there is one, so that
    // its blocks, too large to be taken from the heap again cheaply, serve
    // again.
    std::unique_ptr<TBatch> newBatch()
    {
        if (FSpare.empty()) {
            auto batch = std::make_unique<TBatch>();
            batch->Bytes.reserve(size_t(2 * kBatchBytes));
            return batch;
        }
        std::unique_ptr<TBatch> batch = std::move(FSpare.back());
        FSpare.pop_back();
        batch->Bytes.clear();
        batch->Items.clear();
        batch->Done = false;
        return batch;
    }

    // Queues a gathered batch, then reads batches here while too many are
    // under way.
    void pass(std::unique_ptr<TBatch> batch)
    {
        {
            const std::lock_guard lock(FMutex);
            FBatches.push_back(std::move(batch));
            FWaiting.push_back(FBatches.back().get());
        }
        FWork.notify_one();
        if (FBatches.size() > 1)
            startThread();
        takeReady(false);
        while (FBatches.size() >= kMostBatches) {
            if (!readWaitingHere())
                takeReady(true);
        }
    }

    void read(TBatch &batch, TReadMemo &memo) noexcept
    {
        try {
            qsizetype counted = 0;
            forEachLine(QByteArrayView(batch.Bytes), [&](QByteArrayView line) {
                if (batch.TooMany)
                    return;
                if (++counted == kLinesCounted) {
                    count(batch, counted);
                    counted = 0;
                }
                batch.Items.push_back(FNewItem());
                readProperties(*batch.Items.back(), line, &memo);
            });
            count(batch, counted);
        } catch (...) {
            batch.Error = std::current_exception();
        }
        batch.Bytes.clear();
    }

    // Adds lines read to the count of the text's lines. One more line than
    // items is allowed: the text's last line.
    void count(TBatch &batch, qsizetype lines)
    {
        if (FLines.fetch_add(lines, std::memory_order_relaxed) + lines > FMaxItems + 1) {
            batch.TooMany = true;
            FTooManyLines.store(true, std::memory_order_relaxed);
        }
    }

    // Starts one more reading thread while the machine has a core for it.
    void startThread()
    {
        // Asked once: the answer is read from the system's files each time.
        static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        if (FNoThread || FThreads.size() + 1 >= std::min(cores, kMostThreads))
            return;
        try {
            FThreads.emplace_back([this] { run(); });
        } catch (const std::system_error &) {
            FNoThread = true; // the calling thread reads the rest
        }
    }

    void run() noexcept
    {
        TReadMemo memo;
        for (;;) {
            TBatch *batch = nullptr;
            {
                std::unique_lock lock(FMutex);
                FWork.wait(lock, [this] { return FStop || !FWaiting.empty(); });
                if (FWaiting.empty())
                    return;
                batch = FWaiting.front();
                FWaiting.pop_front();
            }
            read(*batch, memo);
            finished(*batch);
        }
    }

    void finished(TBatch &batch)
    {
        {
            const std::lock_guard lock(FMutex);
            batch.Done = true;
        }
        FDone.notify_one();
    }

    // Reads the newest batch no thread has started, here; false when there is
    // none. The other threads take the oldest, which are handed over first.
    bool readWaitingHere()
    {
        TBatch *batch = nullptr;
        {
            const std::lock_guard lock(FMutex);
            if (FWaiting.empty())
                return false;
            batch = FWaiting.back();
            FWaiting.pop_back();
        }
        read(*batch, FMemo);
        finished(*batch);
        return true;
    }

    // Hands over the items of the read batches at the front, in order; with
    // `wait`, waits for the first batch to be read first.
    void takeReady(bool wait)
    {
        while (!FBatches.empty()) {
            TBatch &front = *FBatches.front();
            {
                std::unique_lock lock(FMutex);
                if (wait)
                    FDone.wait(lock, [&] { return front.Done; });
                else if (!front.Done)
                    return;
            }
            wait = false;
            std::unique_ptr<TBatch> batch = std::move(FBatches.front());
            FBatches.pop_front();
            if (batch->Error)
                std::rethrow_exception(batch->Error);
            if (batch->TooMany)
                FTooMany();
            for (auto &item : batch->Items) {
                if (FHeld)
                    FTake(std::move(FHeld));
                FHeld = std::move(item);
            }
            FSpare.push_back(std::move(batch));
        }
    }

    const TNewItem FNewItem;
    const TTake FTake;
    const std::function<void()> FTooMany;
    const qsizetype FMaxItems;
    int FHeadLines = 2;  // of the first two lines, those not passed over yet
    bool FHeadCR = false; // the last piece ended in the CR of a head line
    TReadMemo FMemo;     // the calling thread's
    std::unique_ptr<TBatch> FFilling;
    std::unique_ptr<TXMLCollectionItem> FHeld; // the last item read
    std::vector<std::unique_ptr<TBatch>> FSpare; // handed over, to gather again
    std::deque<std::unique_ptr<TBatch>> FBatches; // queued, in line order
    std::atomic<qsizetype> FLines{0};
    std::atomic<bool> FTooManyLines{false};
    std::mutex FMutex;
    std::condition_variable FWork;
    std::condition_variable FDone;
    std::deque<TBatch *> FWaiting; // queued, not started
    std::vector<std::thread> FThreads;
    bool FStop = false;
    bool FNoThread = false;
};

} // namespace

std::atomic<qint64> LineReadWork{0};

// The element names of items, asked of each item class once for a run of
// items of that class rather than once per item.
class TElementNames {
public:
    QByteArrayView Of(const TXMLCollectionItem &item)
    {
        if (!FClass || *FClass != typeid(item)) {
            FName = item.GetElementName();
            FClass = &typeid(item);
        }
        return FName;
    }

private:
    const std::type_info *FClass = nullptr;
    QByteArray FName;
};

QString PropertyToText(const TXMLCollectionItem &item, const TPropInfo &prop)
{
    switch (prop.Kind) {
    case TPropKind::Integer:
    case TPropKind::Int64:
        return QString::number(prop.GetOrd(item));
    case TPropKind::Char:
        return fromCodePage(QByteArray(1, char(prop.GetOrd(item))));
    case TPropKind::WideChar:
        return QString(QChar(char16_t(prop.GetOrd(item))));
    case TPropKind::Enumeration: {
        const qint64 v = prop.GetOrd(item);
        return v >= 0 && v < prop.Members.size() ? QString::fromLatin1(prop.Members[v]) : QString();
    }
    case TPropKind::Float:
        return floatToText(prop.GetFloat(item));
    case TPropKind::String:
        return prop.GetStr(item);
    case TPropKind::Set:
        return setToText(prop.Members, prop.GetOrd(item));
    case TPropKind::Variant:
        return prop.GetVar(item).toString();
    case TPropKind::Other:
        return QString();
    }
    return QString();
}

bool TextToProperty(TXMLCollectionItem &item, const TPropInfo &prop, QByteArrayView text)
{
    qint64 ord = 0;
    switch (prop.Kind) {
    case TPropKind::Integer:
        if (!parseInteger(text, 32, ord))
            return false;
        prop.SetOrd(item, ord);
        return true;
    case TPropKind::Int64:
        if (!parseInteger(text, 64, ord))
            return false;
        prop.SetOrd(item, ord);
        return true;
    case TPropKind::Char:
    case TPropKind::WideChar:
        if (text.isEmpty())
            return false;
        prop.SetOrd(item, qint64(static_cast<unsigned char>(text[0])));
        return true;
    case TPropKind::Enumeration: {
        const qsizetype m = memberIndex(prop.Members, text);
        if (m < 0)
            return false; // an unknown name keeps the previous value
        prop.SetOrd(item, m);
        return true;
    }
    case TPropKind::Float: {
        double v = 0;
        if (!parseFloat(text, v))
            return false;
        prop.SetFloat(item, v);
        return true;
    }
    case TPropKind::String:
        prop.SetStr(item, fromCodePage(text));
        return true;
    case TPropKind::Set:
        if (!parseSet(prop.Members, text, ord))
            return false;
        prop.SetOrd(item, ord);
        return true;
    case TPropKind::Variant:
        prop.SetVar(item, QVariant(fromCodePage(text)));
        return true;
    case TPropKind::Other:
        return false;
    }
    return false;
}

QByteArray ElementStem(QByteArrayView className)
{
    const qsizetype at = className.indexOf("Collection");
    if (at <= 0)
        return QByteArray();
    return className.sliced(1, at - 1).toByteArray();
}

std::vector<QByteArrayView> SplitLines(QByteArrayView text)
{
    std::vector<QByteArrayView> lines;
    forEachLine(text, [&lines](QByteArrayView line) { lines.push_back(line); });
    return lines;
}

// ---------------------------------------------------------------------------
// TPropList

namespace {
// Whether `a` sorts before `b`: ASCII letters without regard to case, a
// prefix before the longer name.
bool beforeIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}
} // namespace

TPropList::TPropList(std::vector<TPropInfo> properties) : FItems(std::move(properties))
{
    std::sort(FItems.begin(), FItems.end(),
              [](const TPropInfo &a, const TPropInfo &b) { return beforeIgnoringCase(a.Name, b.Name); });
    for (TPropInfo &p : FItems) {
        p.OpenTag = '<' + p.Name + '>';
        p.CloseTag = "</" + p.Name + '>';
    }
}

const TPropInfo *TPropList::Find(QByteArrayView name) const
{
    const auto at = std::partition_point(FItems.begin(), FItems.end(),
                                         [&](const TPropInfo &p) { return beforeIgnoringCase(p.Name, name); });
    return at != FItems.end() && sameIgnoringCase(at->Name, name) ? &*at : nullptr;
}

const TPropInfo *TPropList::FindFrom(QByteArrayView name, qsizetype &next) const
{
    const TPropInfo *found = nullptr;
    if (next >= 0 && next < Count() && sameIgnoringCase(FItems[size_t(next)].Name, name))
        found = &FItems[size_t(next)];
    else
        found = Find(name);
    if (found)
        next = (found - FItems.data()) + 1;
    return found;
}

// ---------------------------------------------------------------------------
// TXMLCollectionItem

TXMLCollectionItem::~TXMLCollectionItem() = default;

void TXMLCollectionItem::Assign(const TXMLCollectionItem &source)
{
    throw EConvertError::CannotAssign(QString::fromLatin1(source.ClassName()),
                                      QString::fromLatin1(ClassName()));
}

QByteArray TXMLCollectionItem::Entity() const
{
    QByteArray line;
    line.reserve(1024);
    appendEntity(line, *this, GetElementName());
    return line;
}

void TXMLCollectionItem::ParseXML(QByteArrayView line)
{
    readProperties(*this, line);
    AfterParse();
}

// ---------------------------------------------------------------------------
// TXMLCollection

TXMLCollection::~TXMLCollection()
{
    // Items are freed without telling the (already half-destroyed) subclass.
    FItems.clear();
}

TXMLCollectionItem *TXMLCollection::Add()
{
    std::unique_ptr<TXMLCollectionItem> item = NewItem();
    item->FCollection = this;
    item->FIndex = Count();
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TXMLCollectionItem *TXMLCollection::Items(qsizetype index) const
{
    if (index < 0 || index >= Count())
        throw EListError::IndexOutOfBounds(index);
    return FItems[size_t(index)].get();
}

void TXMLCollection::Delete(qsizetype index)
{
    Extract(index);
}

std::unique_ptr<TXMLCollectionItem> TXMLCollection::Extract(qsizetype index)
{
    TXMLCollectionItem *item = Items(index);
    ItemRemoving(*item);
    std::unique_ptr<TXMLCollectionItem> owned = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    renumberFrom(index);
    owned->FCollection = nullptr;
    owned->FIndex = -1;
    return owned;
}

void TXMLCollection::Insert(qsizetype index, std::unique_ptr<TXMLCollectionItem> item)
{
    if (index < 0 || index > Count())
        throw EListError::IndexOutOfBounds(index);
    item->FCollection = this;
    FItems.insert(FItems.begin() + index, std::move(item));
    renumberFrom(index);
}

std::vector<std::unique_ptr<TXMLCollectionItem>> TXMLCollection::ExtractItems(const std::vector<qsizetype> &indexes)
{
    for (size_t i = 0; i < indexes.size(); ++i) {
        Items(indexes[i]); // raises for an index outside the list
        if (i > 0 && indexes[i] <= indexes[i - 1])
            throw EListError::IndexOutOfBounds(indexes[i]);
    }
    std::vector<std::unique_ptr<TXMLCollectionItem>> taken;
    taken.reserve(indexes.size());
    for (qsizetype index : indexes)
        ItemRemoving(*FItems[size_t(index)]);
    // Compact the list in one pass, keeping the order of the others.
    size_t next = 0;
    size_t write = 0;
    for (size_t read = 0; read < FItems.size(); ++read) {
        if (next < indexes.size() && qsizetype(read) == indexes[next]) {
            ++next;
            FItems[read]->FCollection = nullptr;
            FItems[read]->FIndex = -1;
            taken.push_back(std::move(FItems[read]));
        } else {
            FItems[write++] = std::move(FItems[read]);
        }
    }
    FItems.resize(write);
    renumberFrom(indexes.empty() ? Count() : indexes.front());
    return taken;
}

void TXMLCollection::InsertItems(const std::vector<qsizetype> &indexes,
                                 std::vector<std::unique_ptr<TXMLCollectionItem>> items)
{
    const qsizetype total = Count() + qsizetype(items.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        if (indexes[i] < 0 || indexes[i] >= total || (i > 0 && indexes[i] <= indexes[i - 1]))
            throw EListError::IndexOutOfBounds(indexes[i]);
    if (indexes.size() != items.size())
        throw EListError::IndexOutOfBounds(qsizetype(items.size()));
    std::vector<std::unique_ptr<TXMLCollectionItem>> merged;
    merged.reserve(size_t(total));
    size_t next = 0;
    size_t old = 0;
    for (qsizetype i = 0; i < total; ++i) {
        if (next < indexes.size() && indexes[next] == i) {
            items[next]->FCollection = this;
            merged.push_back(std::move(items[next++]));
        } else {
            merged.push_back(std::move(FItems[old++]));
        }
    }
    FItems = std::move(merged);
    renumberFrom(indexes.empty() ? Count() : indexes.front());
}

void TXMLCollection::Clear()
{
    for (auto &item : FItems)
        ItemRemoving(*item);
    FItems.clear();
}

void TXMLCollection::renumberFrom(qsizetype index)
{
    for (qsizetype i = index; i < Count(); ++i)
        FItems[size_t(i)]->FIndex = i;
}

QByteArray TXMLCollection::XML() const
{
    const QByteArray dtd = DTDName();
    QByteArray text;
    text.reserve(64 + Count() * 1024);
    appendListHead(text, dtd);
    TElementNames elements;
    for (const auto &item : FItems) {
        appendEntity(text, *item, elements.Of(*item));
        text += kCrLf;
    }
    appendListTail(text, dtd);
    return text;
}

void TXMLCollection::SetXML(QByteArrayView text)
{
    // Handed on in blocks, as a file's text arrives, so that the lines of a
    // huge text are never all listed at once.
    readItems(
        [&](QIODevice &out) {
            for (qsizetype at = 0; at < text.size(); at += kReadBlockSize)
                out.write(text.data() + at, std::min(kReadBlockSize, text.size() - at));
        },
        [](const QString &reason) { throw EStreamError(reason); });
}

void TXMLCollection::readItems(const std::function<void(QIODevice &)> &writeText,
                               const std::function<void(const QString &reason)> &tooMany)
{
    std::vector<std::unique_ptr<TXMLCollectionItem>> read;
    // Tells the collection that the read has ended: on the way out of a
    // failed read it does so before `read` frees the items.
    struct TEnding {
        TXMLCollection &Collection;
        bool Ended = false;
        void end() noexcept
        {
            if (!std::exchange(Ended, true))
                Collection.ReadEnded();
        }
        ~TEnding() { end(); }
    } ending{*this};
    TItemReading reading([this] { return NewItem(); },
                         [&](std::unique_ptr<TXMLCollectionItem> item) {
                             item->ShareValues(read.empty() ? nullptr : read.back().get());
                             read.push_back(std::move(item));
                             ItemRead(*read.back());
                         },
                         FMaxItems, [&] {
                             tooMany(QStringLiteral("It holds more than %1 entries, the most a definition may hold.")
                                         .arg(FMaxItems));
                         });
    writeText(reading);
    reading.Finish();
    ending.end();

    Clear();
    FItems = std::move(read);
    for (auto &item : FItems)
        item->FCollection = this;
    renumberFrom(0);
    for (qsizetype i = 0; i < Count(); ++i) {
        TXMLCollectionItem &item = *FItems[size_t(i)];
        item.AfterParse();
        ItemParsed(item);
    }
}

void TXMLCollection::SaveToFile(const QString &fileName, bool) const
{
    TXMLCollectionWriter writer(fileName, DTDName(), FSaveMode);
    for (const auto &item : FItems)
        writer.Add(*item);
    writer.Commit();
}

void TXMLCollection::TakeItems(TXMLCollection &source)
{
    if (&source == this)
        return;
    if (source.ClassName() != ClassName())
        throw EConvertError::CannotAssign(QString::fromLatin1(source.ClassName()), QString::fromLatin1(ClassName()));
    for (auto &item : source.FItems)
        source.ItemRemoving(*item);
    const qsizetype first = Count();
    FItems.reserve(FItems.size() + source.FItems.size());
    for (auto &item : source.FItems) {
        item->FCollection = this;
        FItems.push_back(std::move(item));
    }
    source.FItems.clear();
    renumberFrom(first);
}

bool TXMLCollection::LoadFromFile(const QString &fileName, bool)
{
    QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    const auto tooMany = [&](const QString &reason) { throw EFOpenError(fileName, reason); };
    if (FSaveMode == smBinary) {
        readItems([&](QIODevice &text) { DecompressStream(file, text); }, tooMany);
        return true;
    }
    const QByteArray head = file.read(3);
    if (startsWithByteOrderMark(head)) {
        const QByteArray text = toCodePage(decodeFileText(head + file.readAll()));
        readItems([&](QIODevice &out) { out.write(text); }, tooMany);
        return true;
    }
    readItems([&](QIODevice &text) {
        text.write(head);
        QByteArray block(kReadBlockSize, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(block.data(), kReadBlockSize);
            if (n < 0)
                throw EFOpenError(fileName, file.errorString());
            if (n == 0)
                break;
            text.write(block.constData(), n);
        }
    }, tooMany);
    return true;
}

// ---------------------------------------------------------------------------
// TXMLCollectionWriter

TXMLCollectionWriter::TXMLCollectionWriter(const QString &fileName, QByteArrayView dtdName, TSaveMode mode)
    : FFileName(fileName), FDTDName(dtdName.toByteArray()), FMode(mode),
      FFile(std::make_unique<TVrelSaveFile>(fileName)), FElements(std::make_unique<TElementNames>())
{
    if (!FFile->Open())
        fail();
    if (FMode == smBinary) {
        // The compressed bytes gather in FPacked and go out in blocks.
        FCompressor = std::make_unique<TZCompressor>(TCompressionLevel::clDefault, [this](QByteArrayView block) {
            FPacked += block;
            if (FPacked.size() >= kBlockSize)
                writeOut(FPacked);
        });
    }
    FText.reserve(kBlockSize + 64 * 1024);
    appendListHead(FText, FDTDName);
}

TXMLCollectionWriter::~TXMLCollectionWriter() = default; // an uncommitted file is dropped

void TXMLCollectionWriter::Add(const TXMLCollectionItem &item)
{
    const qsizetype start = FText.size();
    appendEntity(FText, item, FElements->Of(item));
    // The compressed form holds the text as it is; the plain form's lines all
    // end in CR LF, those inside a value too.
    if (FMode == smText && holdsLineBreak(QByteArrayView(FText).sliced(start))) {
        const QByteArray line = FText.sliced(start);
        FText.truncate(start);
        appendWithCrLfBreaks(FText, line);
    }
    FText += kCrLf;
    if (FText.size() >= kBlockSize)
        flush();
}

void TXMLCollectionWriter::Commit()
{
    appendListTail(FText, FDTDName);
    if (FMode == smText)
        FText += kCrLf;
    flush();
    if (FCompressor) {
        FCompressor->Finish();
        writeOut(FPacked);
    }
    if (!FFile->Commit())
        fail();
}

void TXMLCollectionWriter::flush()
{
    if (FCompressor) {
        FCompressor->Write(FText);
        FText.truncate(0);
    } else {
        writeOut(FText);
    }
}

void TXMLCollectionWriter::writeOut(QByteArray &bytes)
{
    if (!FFile->Write(bytes))
        fail();
    bytes.truncate(0);
}

void TXMLCollectionWriter::fail() const
{
    throw EFCreateError(FFileName, FFile->ErrorString());
}
