// Writes the menu file that adds the order screens to a menu:
//
//   MakeOrderMenu OUT [BASE]
//
// OUT gets the entries of BASE (for example the host's demo menu), when it is
// given, followed by a top-level menu "주문관리" with the order list (screen
// 2000) and the order detail (screen 2010), both opened as MDI children. The
// file is written by the framework's own file code, as the editor writes it.
#include "vrelMenuData.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

TMenuCollectionItem &addEntry(TMenuCollection &menu, const QString &caption, const QString &top)
{
    TMenuCollectionItem &entry = *TMenuCollectionItem::Create(menu);
    entry.SetCaption(caption);
    entry.SetTop(top);
    entry.SetPermission(0xFFFF); // every user group
    return entry;
}

void addScreen(TMenuCollection &menu, const QString &code, const QString &caption, const QString &top)
{
    TMenuCollectionItem &entry = addEntry(menu, QString::fromUtf8("[%1] %2").arg(code, caption), top);
    entry.SetCommand(code);
    entry.SetRunStyle(rsDLL);
    entry.SetScreenStyle(0); // an MDI child of the main window
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: MakeOrderMenu OUT [BASE]\n");
        return 2;
    }
    try {
        TMenuCollection menu;
        menu.SetSaveMode(smText);
        if (args.size() == 3) {
            if (!menu.LoadFromFile(args[2])) {
                std::fprintf(stderr, "MakeOrderMenu: %s: no such file\n", qPrintable(args[2]));
                return 1;
            }
        }
        const QString top = QString::fromUtf8("주문관리");
        addEntry(menu, top, top).SetCount(2);
        addScreen(menu, QString::fromLatin1("2000"), QString::fromUtf8("주문 목록"), top);
        addScreen(menu, QString::fromLatin1("2010"), QString::fromUtf8("주문 상세"), top);
        menu.SaveToFile(args[1]);
    } catch (const EVrelError &error) {
        std::fprintf(stderr, "MakeOrderMenu: %s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
