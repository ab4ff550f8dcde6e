#include "vrelCodePage.h"

#include "vrelErrors.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace {

[[noreturn]] void codePageMissing(const char *name)
{
    throw EConvertError(QStringLiteral("The code page %1 is not available on this system")
                            .arg(QLatin1StringView(name)));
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

namespace {

// Both directions use tables of the code page, taken from ICU once: menu files
// are mostly ASCII with short Korean texts, and converting every value through
// ICU costs more than parsing the whole file. The tables also fix what ICU does
// with text that does not fit, which must not lose anything: ICU drops a lone
// lead byte at the end, swallows an ASCII byte after a lead byte that it does
// not complete, and drops the default-ignorable characters when encoding.
struct Tables {
    // lead << 8 | trail -> UTF-16 for pairs, byte -> UTF-16 for the bytes
    // 0x80..0xFF that stand alone; 0 = no character.
    std::array<char16_t, 0x10000> Decode{};
    // UTF-16 -> lead << 8 | trail, or a single byte; 0 = none ("?").
    std::array<quint16, 0x10000> Encode{};
};

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

const Tables &tables()
{
    static std::unique_ptr<Tables> instance;
    static std::once_flag once;
    std::call_once(once, [] {
        auto t = std::make_unique<Tables>();
        QStringDecoder decoder = CodePageDecoder();
        auto decodeOne = [&decoder](QByteArrayView bytes) -> char16_t {
            decoder.resetState();
            const QString s = decoder.decode(bytes);
            return s.size() != 1 || s[0] == QChar::ReplacementCharacter || s[0].unicode() < 0x80
                ? 0
                : s[0].unicode();
        };
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char single = char(b);
            t->Decode[b] = decodeOne(QByteArrayView(&single, 1));
            if (t->Decode[b] && t->Encode[t->Decode[b]] == 0)
                t->Encode[t->Decode[b]] = quint16(b);
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const char16_t c = decodeOne(QByteArrayView(pair, 2));
                if (c == 0)
                    continue;
                const quint16 code = quint16(lead << 8 | trail);
                t->Decode[code] = c;
                if (t->Encode[c] == 0)
                    t->Encode[c] = code;
            }
        }
        // Characters that only encode (ICU's one-way mappings); what ICU
        // cannot encode, or drops, stays 0 and is written as "?".
        QStringEncoder encoder = CodePageEncoder();
        for (int c = 0x80; c <= 0xFFFF; ++c) {
            if (t->Encode[c] != 0 || isSurrogate(char16_t(c)))
                continue;
            encoder.resetState();
            const QChar ch{char16_t(c)};
            const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
            const auto at = [&bytes](int i) { return quint16(static_cast<unsigned char>(bytes[i])); };
            if (bytes.size() == 2 && at(0) >= 0x81)
                t->Encode[c] = quint16(at(0) << 8 | at(1));
            else if (bytes.size() == 1 && at(0) != 0 && at(0) != '?')
                t->Encode[c] = at(0);
        }
        instance = std::move(t);
    });
    return *instance;
}

} // namespace

void appendCodePage(QByteArray &out, QStringView text)
{
    // Room for two bytes a character, grown as a list grows so that a writer
    // appending value after value reallocates seldom.
    const qsizetype start = out.size();
    if (out.capacity() < start + 2 * text.size())
        out.reserve(std::max(start + 2 * text.size(), 2 * out.capacity()));
    out.resize(start + 2 * text.size());
    char *p = out.data() + start;
    const Tables *t = nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (!t)
            t = &tables();
        const quint16 code = t->Encode[c];
        if (code > 0xFF)
            *p++ = char(code >> 8);
        if (code != 0) {
            *p++ = char(code & 0xFF);
            continue;
        }
        *p++ = '?';
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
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

QString fromCodePage(QByteArrayView bytes, qsizetype *invalid)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    const Tables *t = nullptr;
    qsizetype bad = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *p++ = b;
            continue;
        }
        if (!t)
            t = &tables();
        if (i + 1 < bytes.size()) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (const char16_t c = t->Decode[quint16(b << 8 | trail)]) {
                *p++ = c;
                ++i;
                continue;
            }
        }
        if (const char16_t c = t->Decode[b]) {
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
