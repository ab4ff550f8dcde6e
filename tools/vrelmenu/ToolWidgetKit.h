// The vrelmenu commands that need libvrel, and with it the GUI libraries,
// live in a library of their own (libvrelmenu_widgets.so) that vrelmenu loads
// only when one of them runs: every other command starts with QtCore and
// libvrelcore alone. The library finds the shared pieces of the commands
// (VrelMenuTool.h) in the vrelmenu program that loaded it.
#pragma once

#include "VrelMenuTool.h"

#include <memory>
#include <span>

// What a command runs in (its application and what it needs besides), made
// before the command runs and freed after it.
class TToolRun {
public:
    virtual ~TToolRun() = default;
};

struct TToolWidgetKit {
    std::span<const TToolCommand *const> Commands;
    // Makes what `command` runs in, from the program's command line.
    std::unique_ptr<TToolRun> (*Start)(const TToolCommand &command, int &argc, char **argv);
    // The hot key that `text` names in the stored form the editor writes
    // ("ctrl+s" gives "Ctrl+S"), read as the menu builder reads it; empty
    // text when it names none. Needs no application.
    QString (*HotKeyText)(QStringView text);
};

// The widget library, loaded on first use from beside the program; null when
// it cannot be loaded, with the reason in `why`.
// In the program only.
const TToolWidgetKit *LoadToolWidgetKit(QString &why);

inline constexpr char kToolWidgetKitFile[] = "libvrelmenu_widgets.so";
inline constexpr char kToolWidgetKitSymbol[] = "VrelMenuWidgetKit";
// The library's one entry point, named kToolWidgetKitSymbol.
using TToolWidgetKitEntry = const TToolWidgetKit *();
