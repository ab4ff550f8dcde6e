// What VrelHost sets up for the whole application before its window opens:
// the program's name and icon (also the icon of every screen's sub-window,
// instead of the toolkit's logo) and the toolkit's Korean texts, so that its
// message boxes say 확인 and 취소.
#pragma once

#include <QIcon>
#include <QString>

class QApplication;
class QTranslator;

// The icon of VrelHost, drawn at the sizes title bars and task bars use.
QIcon HostIcon();

// Names the application, gives it HostIcon and installs the toolkit's Korean
// translation, which `app` takes as a child. False when the translation is
// not installed (the boxes then keep the toolkit's English texts).
bool SetUpHostApplication(QApplication &app);

// The environment variable that names the folder of screen modules, as the
// option --modules does; the option wins.
inline constexpr char kModulePathVariable[] = "VREL_MODULE_PATH";

// The folder VrelHost loads screen modules from when it is not the "Screen"
// folder beside the program: `option` (the value of --modules) when given,
// otherwise the variable VREL_MODULE_PATH when set; made absolute and ending
// in "/", as the module loader's ModulePath is. Empty text when neither names
// a folder. A folder that is not there is not taken: `error` then says which
// was given and where, and the result is empty.
QString ChosenModuleFolder(const QString &option, QString &error);
