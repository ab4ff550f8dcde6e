// Building the menu bar and the menu tree of any definition, with the lookups
// the menu runtime makes, and tearing them down again.
#include "FuzzTarget.h"

#include "vrelErrors.h"
#include "vrelMenu.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTreeWidget>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::NeedApplication();
    TVrelMenuManager manager;
    manager.Items().SetXML(Fuzz::Input(data, size));
    manager.SetLevel(quint16(size));
    manager.SetHideMode(size % 2);
    QMainWindow window;
    manager.SetForm(&window);
    try {
        manager.BuildMenus(window.menuBar());
    } catch (const EVrelError &) {
    }
    QTreeWidget tree;
    try {
        manager.BuildMenus(&tree, size % 3 == 0);
    } catch (const EVrelError &) {
    }
    for (qsizetype i = 0; i < manager.Items().Count(); ++i) {
        const TMenuCollectionItem &entry = *manager.Items().Items(i);
        if (!entry.Command().isEmpty())
            Fuzz::Check(manager.FindByCode(entry.Command()) != nullptr || entry.Command() == u"0000",
                        "an entry's code is found");
        // Parameters are looked up in upper case, and kept as written.
        if (!entry.Parameters().isEmpty() && UpperCaseAscii(entry.Parameters()) == entry.Parameters())
            Fuzz::Check(manager.FindByParam(entry.Parameters()) != nullptr, "an entry's parameter is found");
    }
    ClearTreeNodes(tree);
    return 0;
}
