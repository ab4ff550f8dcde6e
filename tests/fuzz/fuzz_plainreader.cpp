// The plain form of a menu file: read from a file (byte-order marks, lines
// arriving in blocks) and from text in memory, which must agree; each entry
// read among the others must equal its line read alone (the reader takes
// repeated values over from the lines before); what is read is written
// again and read back.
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
        const std::vector<QByteArrayView> lines = SplitLines(input);
        TMenuCollection alone;
        for (qsizetype i = 0; i < fromText.Count(); ++i) {
            TMenuCollectionItem *item = alone.Add();
            item->ParseXML(lines[size_t(i) + 2]); // after the header's two lines
            Fuzz::Check(item->Entity() == fromText.Items(i)->Entity(), "a line reads alike alone and among others");
            alone.Clear();
        }
    }
    TMenuCollection again;
    again.SetXML(fromFile.XML());
    return 0;
}
