// The frame-to-module table: any module list reads, and each frame a line
// names is then found (the first line to name it decides its module).
#include "FuzzTarget.h"

#include "vrelErrors.h"
#include "vrelMenu.h"

#include <QRegularExpression>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = Fuzz::Input(data, size);
    TModuleManager modules;
    modules.Append(Fuzz::FileWith(input, "modules.lst"));
    // Frame names as the input spells them, found or not.
    const QString text = QString::fromLatin1(input.first(std::min<qsizetype>(input.size(), 4096)));
    const QStringList pieces = text.split(QRegularExpression(QStringLiteral("[,=\\r\\n]")));
    for (qsizetype i = 0; i < std::min<qsizetype>(pieces.size(), 256); ++i) {
        try {
            modules.Find(pieces[i]);
        } catch (const ERangeError &) {
            Fuzz::Check(pieces[i].isEmpty(), "only an empty frame name is refused");
        }
    }
    return 0;
}
