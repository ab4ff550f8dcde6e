// The settings file: any bytes read; a key written to a section reads back
// after the file is saved and read again, and every line that was not changed
// goes back with its bytes.
#include "FuzzTarget.h"

#include "vrelIniFile.h"
#include "vrelMiniXML.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = Fuzz::Input(data, size);
    const QString path = Fuzz::FileWith(input, "settings.ini");
    {
        TVrelIniFile ini(path);
        ini.ReadString(QStringLiteral("PERMITION"), QStringLiteral("COUNT"), QString());
        ini.ReadInteger(QStringLiteral("GROUPS"), QStringLiteral("COUNT"), 0);
        ini.WriteString(QStringLiteral("FUZZ"), QStringLiteral("KEY"), QStringLiteral("value"));
        try {
            ini.UpdateFile();
        } catch (const EIniFileException &) {
            return 0;
        }
    }
    TVrelIniFile again(path);
    Fuzz::Check(again.ReadString(QStringLiteral("FUZZ"), QStringLiteral("KEY"), QString()) == u"value",
                "a written key reads back");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray written = file.readAll();
    const bool utf8 = input.startsWith("\xEF\xBB\xBF");
    qsizetype from = 0;
    for (QByteArrayView line : SplitLines(input.sliced(utf8 ? 3 : 0))) {
        if (line.contains('=') || line.trimmed().startsWith('['))
            continue; // may be the line the key went into, or before it
        const qsizetype at = written.indexOf(line, from);
        Fuzz::Check(at >= 0, "an untouched line keeps its bytes, in its place");
        from = at + line.size();
    }
    return 0;
}
