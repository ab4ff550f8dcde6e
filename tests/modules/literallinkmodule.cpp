// Screen 9998 of the tests: a module whose link texts are literals in its own
// read-only data. Closing its screen sends a link with them to screen 9999.
#include "vrelForm.h"
#include "vrelModule.h"

class TVrel9998 : public TVrelForm {
public:
    TVrel9998()
    {
        SetScreenID(QStringLiteral("9998"));
    }

    void BeforeClose() override
    {
        TVrelLink link;
        link.SetCommand(QStringLiteral("literal command"));
        link.SetModule(QStringLiteral("literal module"));
        link.SetSenderID(QStringLiteral("9998"));
        link.SetReceiverID(QStringLiteral("9999"));
        link.SetTarget(stWindow);
        link.AddParams(QStringLiteral("literal name"), QStringLiteral("literal value"));
        SendLink(link);
    }
};

VREL_SCREEN_MODULE(TVrel9998, "literal links", "1.0.0.0")
