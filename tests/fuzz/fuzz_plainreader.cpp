// The plain form of a menu file: read from a file (byte-order marks, lines
// arriving in blocks) and from text in memory, which must agree; what is read
// is written again and read back.
#include "FuzzTarget.h"

#include "vrelErrors.h"
#include "vrelMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input = Fuzz::Input(data, size);
    TMenuCollection fromFile;
    fromFile.SetSaveMode(smText);
    try {
        fromFile.LoadFromFile(Fuzz::FileWith(input));
    } catch (const EVrelError &) {
        return 0;
    }
    if (!input.startsWith("\xEF\xBB\xBF") && !input.startsWith("\xFF\xFE") && !input.startsWith("\xFE\xFF")) {
        TMenuCollection fromText;
        fromText.SetXML(input);
        Fuzz::Check(fromText.Count() == fromFile.Count(), "a file and its text read alike");
        Fuzz::Check(fromText.XML() == fromFile.XML(), "a file and its text read alike");
    }
    TMenuCollection again;
    again.SetXML(fromFile.XML());
    return 0;
}
