// A small screen module that the tests build several times, each time with the
// mistake a module author makes (see tests/modules/CMakeLists.txt):
// TEST_MODULE_NAME is the ModuleName its form states (empty: none),
// TEST_REGISTERED_CLASS, when defined, a class name registered by hand instead
// of through VREL_SCREEN_MODULE; with TEST_NO_SCREEN_ID the form states no
// ScreenID either.
#include "vrelForm.h"
#include "vrelModule.h"

namespace {

class TTestModuleForm : public TVrelForm {
public:
    TTestModuleForm()
    {
        SetCaption(QString::fromUtf8("[" VREL_SCREEN_CODE "] test module"));
#ifndef TEST_NO_SCREEN_ID
        SetScreenID(QString::fromUtf8(VREL_SCREEN_CODE));
#endif
        SetModuleName(QString::fromUtf8(TEST_MODULE_NAME));
        SetMaxInstance(1);
        SetSavePosition(false);
        resize(240, 120);
    }
};

} // namespace

#ifdef TEST_REGISTERED_CLASS
static const TVrelFormRegistrar<TTestModuleForm> registrar(TEST_REGISTERED_CLASS);
#else
VREL_SCREEN_MODULE(TTestModuleForm, "test module", "1.0.0.0")
#endif
