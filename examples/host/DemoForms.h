// The forms VrelHost makes itself (run style rsForm): screens of the
// application's own, opened through the command router like a module's.
#pragma once

#include <QString>

class TVrelCommandRouter;

// The code of the host's memo form, screen "[9100] 작업 메모".
inline const QString kMemoFormCode = QStringLiteral("9100");

// Registers the host's forms with `router`.
void RegisterDemoForms(TVrelCommandRouter &router);
