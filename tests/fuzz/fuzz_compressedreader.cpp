// The compressed form of a menu file: any bytes end in entries or in the
// library's error, and a failed read leaves the collection as it was.
#include "FuzzTarget.h"

#include "vrelErrors.h"
#include "vrelMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMenuCollection items;
    items.SetXML("<?xml version = \"1.0\" ?>\r\n<Menu-list>\r\n  <Menu><Caption>kept</Caption></Menu>\r\n</Menu-list>");
    items.SetSaveMode(smBinary);
    try {
        items.LoadFromFile(Fuzz::FileWith(Fuzz::Input(data, size)));
    } catch (const EVrelError &) {
        Fuzz::Check(items.Count() == 1 && items.Items(0)->Caption() == u"kept", "a failed read changes nothing");
    }
    return 0;
}
