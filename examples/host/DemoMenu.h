// The demo menu of VrelHost (demo.dat beside this file): the two sample
// screens as MDI children, the same modules as a window of their own and as a
// dialog under codes of their own (rsMap), two commands that send links
// between the screens, a 도구 menu with one entry of each other run style (a
// form of the host, a help page shipped beside the menu inside the program
// and in the browser, the menu editor as an outside program) and a window
// menu with the window commands and the list of open screens. Some entries
// are granted to some of the demo users' groups only (DemoUsers.h). The file is
// made by BuildDemoMenu and the framework's file code, never by hand:
//
//   cmake --build build --target host-demo-menu
#pragma once

#include <QString>

class TMenuCollection;

// Appends the demo definition to `menu` (which should be empty) in the form
// the editor saves: pre-order, each entry's Count and Top filled.
void BuildDemoMenu(TMenuCollection &menu);

// Writes the demo definition as a plain menu file; raises the file code's
// error when the file cannot be written.
void WriteDemoMenu(const QString &fileName);
