// Screen 9104: its form states a misspelt ScreenID, 9140.
#include "vrelForm.h"
#include "vrelModule.h"

class TMisnamedForm : public TVrelForm {
    Q_OBJECT

public:
    TMisnamedForm()
    {
        SetScreenID(QString::fromLatin1("9140"));
        // Position saving is switched off for this form, so closing it is not expected to leave a
        // position file.
        SetSavePosition(false);
        resize(200, 100);
    }
};

VREL_SCREEN_MODULE(TMisnamedForm, "misnamed", "1.0.0.0")

#include "MisnamedForm.moc"
