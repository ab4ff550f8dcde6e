// The command router's state (vrelCommandRouter.h); not installed.
#pragma once

#include "vrelCommandRouter.h"
#include "vrelMenu.h"

#include <QHash>
#include <QPointer>
#include <array>

class TVrelCommandRouterPrivate {
public:
    QPointer<TVrelMenuManager> Manager;
    std::array<TVrelCommandRouter::THandler, 8> Handlers; // by TRunStyle
    QHash<QString, TVrelCommandRouter::TFormFactory> Forms;
    TVrelCommandRouter::TWebPageOpener WebPageOpener;
};
