// Screen 9998 of the tests: a module whose texts are literals in its own
// read-only data. Closing its screen sends a link with them to screen 9999;
// the link "Open" makes it open screen 9003 by a literal code.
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

    void ReceiveLink(TVrelLink &link) override
    {
        if (link.Command() == QStringLiteral("Open"))
            ModuleLoader->Open(QStringLiteral("9003"), 0, 0, nullptr, QStringLiteral("literal caption"));
    }
};

VREL_SCREEN_MODULE(TVrel9998, "literal links", "1.0.0.0")
