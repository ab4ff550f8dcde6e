// Build tool: writes the C++ source of the code page 949 tables
// (vrelCodePageTables.h) to the file named by its argument, from ICU's
// converter. The tables also fix what ICU does with text that does not fit,
// which must not lose anything: ICU drops a lone lead byte at the end,
// swallows an ASCII byte after a lead byte that it does not complete, and
// drops the default-ignorable characters when encoding.
#include "vrelCodePageTables.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdio>
#include <memory>

namespace {

constexpr const char *kName = "windows-949"; // ICU's name of the Windows code page

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

void makeTables(TCodePageTables &t)
{
    QStringDecoder decoder(kName);
    auto decodeOne = [&decoder](QByteArrayView bytes) -> char16_t {
        decoder.resetState();
        const QString s = decoder.decode(bytes);
        return s.size() != 1 || s[0] == QChar::ReplacementCharacter || s[0].unicode() < 0x80 ? 0 : s[0].unicode();
    };
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char single = char(b);
        t.Decode[b] = decodeOne(QByteArrayView(&single, 1));
        if (t.Decode[b] && t.Encode[t.Decode[b]] == 0)
            t.Encode[t.Decode[b]] = quint16(b);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const char16_t c = decodeOne(QByteArrayView(pair, 2));
            if (c == 0)
                continue;
            const quint16 code = quint16(lead << 8 | trail);
            t.Decode[code] = c;
            if (t.Encode[c] == 0)
                t.Encode[c] = code;
        }
    }
    // Characters that only encode (ICU's one-way mappings); what ICU cannot
    // encode, or drops, stays 0 and is written as "?".
    QStringEncoder encoder(kName);
    for (int c = 0x80; c <= 0xFFFF; ++c) {
        if (t.Encode[c] != 0 || isSurrogate(char16_t(c)))
            continue;
        encoder.resetState();
        const QChar ch{char16_t(c)};
        const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
        const auto at = [&bytes](int i) { return quint16(static_cast<unsigned char>(bytes[i])); };
        if (bytes.size() == 2 && at(0) >= 0x81)
            t.Encode[c] = quint16(at(0) << 8 | at(1));
        else if (bytes.size() == 1 && at(0) != 0 && at(0) != '?')
            t.Encode[c] = at(0);
    }
}

template <class T>
void appendArray(QByteArray &out, const std::array<T, 0x10000> &values)
{
    out += "    {{\n";
    for (size_t i = 0; i < values.size(); ++i) {
        out += (i % 16 == 0) ? "        " : " ";
        out += "0x" + QByteArray::number(quint16(values[i]), 16) + ',';
        if (i % 16 == 15)
            out += '\n';
    }
    out += "    }},\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    if (!QStringDecoder(kName).isValid() || !QStringEncoder(kName).isValid()) {
        std::fprintf(stderr, "%s: ICU has no converter for %s\n", argv[0], kName);
        return 1;
    }
    auto tables = std::make_unique<TCodePageTables>();
    makeTables(*tables);
    QByteArray out = "// Made by MakeCodePageTables from ICU's converter; not to be edited.\n"
                     "#include \"vrelCodePageTables.h\"\n\n"
                     "const TCodePageTables kCodePageTables = {\n";
    appendArray(out, tables->Decode);
    appendArray(out, tables->Encode);
    out += "};\n";
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
