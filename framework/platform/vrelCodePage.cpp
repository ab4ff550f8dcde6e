#include "vrelCodePage.h"

#include "vrelCodePageTables.h"
#include "vrelErrors.h"

#include <algorithm>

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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        const quint16 code = t.Encode[c];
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
    const TCodePageTables &t = kCodePageTables;
    qsizetype bad = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *p++ = b;
            continue;
        }
        if (i + 1 < bytes.size()) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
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
