// The framework's start-up and shut-down. Every process that uses the
// framework runs them once around its work; module libraries may run them too.
// Both are counted: only the first start-up and the last shut-down take effect.
#pragma once

#include "vrelGlobal.h"

// Makes the process-wide objects: the window usage list `WindowUsageList`
// (vrelWindowManager.h), the module loader `ModuleLoader` (vrelModule.h) and
// the menu manager `MenuManager` (vrelMenu.h).
// It also has the C library's allocator merge small freed blocks at once
// (no fast bins), which makes freeing a large definition and its menus
// much cheaper.
VREL_EXPORT void VrelInitialize();
// Destroys every screen form still open, then frees them in the reverse order.
VREL_EXPORT void VrelFinalize();

// Start-up for the lifetime of the guard; `main` holds one.
class VREL_EXPORT TVrelFramework {
public:
    TVrelFramework() { VrelInitialize(); }
    ~TVrelFramework() { VrelFinalize(); }
    TVrelFramework(const TVrelFramework &) = delete;
    TVrelFramework &operator=(const TVrelFramework &) = delete;
};
