// Built without QtWidgets on the include path: a tool that reads and writes
// menu files needs the data model only.
#include "vrelMenuData.h"

qsizetype countEntries(const TMenuCollection &items)
{
    return items.Count();
}
