// The tree a definition's Count values encode: every entry is placed once, in
// list order, or the list error ends the reading; deep chains do not recurse.
#include "FuzzTarget.h"

#include "vrelErrors.h"
#include "vrelMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMenuCollection items;
    items.SetXML(Fuzz::Input(data, size));
    qsizetype placed = 0;
    try {
        ReadMenuTree<int>(items, [&](int depth, TMenuCollectionItem &entry) {
            Fuzz::Check(entry.Index() == placed, "entries are placed in list order");
            ++placed;
            return depth + 1;
        });
        Fuzz::Check(placed == items.Count(), "every entry is placed");
    } catch (const EListError &) {
        Fuzz::Check(placed < items.Count() + 1, "the list error comes past the end");
    }
    return 0;
}
