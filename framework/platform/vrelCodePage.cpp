#include "vrelCodePage.h"

#include "vrelCodePageTables.h"
#include "vrelErrors.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

[[noreturn]] void codePageMissing(const char *name)
{
    throw EConvertError(QStringLiteral("The code page %1 is not available on this system")
                            .arg(QLatin1StringView(name)));
}

// Most of a menu file is ASCII: tags, codes, numbers. These two widen or
// narrow its ASCII runs sixteen characters at a time and return how many
// characters they took from the start; the caller goes on one character at a
// time from there. `to` has room for `count` characters.

// Bytes to UTF-16. A block that holds a byte above 0x7F is widened whole, but
// only its characters before that byte count.
qsizetype widenAscii(const unsigned char *from, qsizetype count, char16_t *to)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i + 8), _mm_unpackhi_epi8(bytes, zero));
        if (const int high = _mm_movemask_epi8(bytes))
            return i + std::countr_zero(unsigned(high));
    }
#endif
    for (; i < count && from[i] < 0x80; ++i)
        to[i] = from[i];
    return i;
}

// UTF-16 to bytes, sixteen characters while all of them are below 0x80.
qsizetype narrowAscii(const char16_t *from, qsizetype count, char *to)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(qint16(0xFF80));
    for (; i + 16 <= count; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + 8));
        const __m128i above = _mm_and_si128(_mm_or_si128(first, second), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(first, second));
    }
#endif
    for (; i < count && from[i] < 0x80; ++i)
        to[i] = char(from[i]);
    return i;
}

} // namespace

QStringDecoder CodePageDecoder(const char *name)
{
    QStringDecoder decoder(name);
    if (!decoder.isValid())
        codePageMissing(name);
    return decoder;
}

QStringEncoder CodePageEncoder(const char *name)
{
    QStringEncoder encoder(name);
    if (!encoder.isValid())
        codePageMissing(name);
    return encoder;
}

void appendCodePage(QByteArray &out, QStringView text)
{
    // Room for two bytes a character, grown as a list grows so that a writer
    // appending value after value reallocates seldom.
    const qsizetype start = out.size();
    if (out.capacity() < start + 2 * text.size())
        out.reserve(std::max(start + 2 * text.size(), 2 * out.capacity()));
    out.resize(start + 2 * text.size());
    char *p = out.data() + start;
    // Menu files are mostly ASCII with short Korean texts: both directions
    // look characters up in the tables made when the library was built.
    const TCodePageTables &t = kCodePageTables;
    const char16_t *chars = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype run = narrowAscii(chars + i, text.size() - i, p);
        p += run;
        i += run;
        if (i == text.size())
            break;
        const char16_t c = chars[i];
        const quint16 code = t.Encode[c];
        if (code > 0xFF)
            *p++ = char(code >> 8);
        if (code != 0) {
            *p++ = char(code & 0xFF);
            continue;
        }
        *p++ = '?';
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(chars[i + 1]))
            ++i; // one character, one "?"
    }
    out.resize(p - out.constData());
}

QByteArray toCodePage(QStringView text)
{
    QByteArray out;
    appendCodePage(out, text);
    return out;
}

bool readsBackFromCodePage(QStringView text)
{
    // ASCII reads back byte for byte, and a character stored as a pair of
    // bytes reads back from that pair, whatever stands around it. Any other
    // character (one the code page lacks, or one stored as a single byte
    // that could pair with the next) is decided by the whole round trip.
    const TCodePageTables &t = kCodePageTables;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80)
            continue;
        const quint16 code = t.Encode[c];
        if (code <= 0xFF || t.Decode[code] != c)
            return fromCodePage(toCodePage(text)) == text;
    }
    return true;
}

QString fromCodePage(QByteArrayView bytes, qsizetype *invalid)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    const TCodePageTables &t = kCodePageTables;
    qsizetype bad = 0;
    const auto *from = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const qsizetype run = widenAscii(from + i, bytes.size() - i, p);
        p += run;
        i += run;
        if (i == bytes.size())
            break;
        const unsigned char b = from[i];
        if (i + 1 < bytes.size()) {
            const unsigned char trail = from[i + 1];
            if (const char16_t c = t.Decode[quint16(b << 8 | trail)]) {
                *p++ = c;
                ++i;
                continue;
            }
        }
        if (const char16_t c = t.Decode[b]) {
            *p++ = c;
            continue;
        }
        *p++ = u'?';
        ++bad;
    }
    out.truncate(p - reinterpret_cast<const char16_t *>(out.constData()));
    if (invalid)
        *invalid = bad;
    return out;
}

QString decodeFileText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return decoder.decode(bytes.sliced(2));
    }
    return fromCodePage(bytes);
}
