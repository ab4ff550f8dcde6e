// What VrelHost sets up for the whole application before its window opens:
// the program's name and icon (also the icon of every screen's sub-window,
// instead of the toolkit's logo) and the toolkit's Korean texts, so that its
// message boxes say 확인 and 취소.
#pragma once

#include <QIcon>

class QApplication;
class QTranslator;

// The icon of VrelHost, drawn at the sizes title bars and task bars use.
QIcon HostIcon();

// Names the application, gives it HostIcon and installs the toolkit's Korean
// translation, which `app` takes as a child. False when the translation is
// not installed (the boxes then keep the toolkit's English texts).
bool SetUpHostApplication(QApplication &app);
