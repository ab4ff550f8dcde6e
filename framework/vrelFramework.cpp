#include "vrelFramework.h"

#include "vrelForm.h"
#include "vrelMenu.h"
#include "vrelModule.h"
#include "vrelWindowManager.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
int startCount = 0;

// A definition and the menus built from it are hundreds of thousands of
// small blocks that are freed together when a definition is emptied or a
// window closes. The C library keeps freed small blocks aside in "fast bins"
// and merges them with their neighbours in passes, each of which visits all
// the blocks kept aside; with fast bins off, a freed block is merged at once
// and the passes go. Closing a window with a 100,000-entry menu bar then
// takes a third less time, and freeing the definition less than half, while
// loading costs the same.
void tuneAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
#endif
}
} // namespace

// The order of the steps is fixed: the window usage list, then the module
// loader with its collector, then the menu manager; shut-down runs the same
// steps in reverse, after every screen still open has been destroyed, so that
// no screen outlives its module, the menu manager or the window usage list.
void VrelInitialize()
{
    if (startCount++ > 0)
        return;
    tuneAllocator();
    CreateWindowUsage();
    CreateModuleLoader();
    MenuManager = new TVrelMenuManager(nullptr);
}

void VrelFinalize()
{
    if (startCount == 0 || --startCount > 0)
        return;
    TVrelForm::FreeAll();
    delete MenuManager;
    MenuManager = nullptr;
    FreeModuleLoader();
    ClearWindowUsage();
}
