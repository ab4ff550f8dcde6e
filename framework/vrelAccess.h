// Who may open which screen. Menus hide or grey what the user's level does
// not grant, but a screen can also be opened by a link from another screen or
// by code; with the access policy on, every open of a screen passes one
// admission, which asks the menu definition whether the level grants the
// screen. The policy is off by default: then every screen opens as before.
#pragma once

#include "vrelGlobal.h"

#include <QString>

class TMenuDefinition;

// Turns the process-wide access policy on or off (off at start).
VREL_EXPORT void SetScreenAccessPolicy(bool on);
VREL_EXPORT bool ScreenAccessPolicy();

// Whether `level` grants the screen `code` in `definition`: some entry that
// opens that screen is reachable for one of the level's user groups (its own
// Permission and every ancestor's grant one of them). An entry opens screen
// C when it is an rsDLL, rsForm or rsMap entry whose Command is C (a map
// entry opens its module as a screen of its own code). Entries of other run
// styles (a link command, say) grant nothing. A definition whose tree cannot be read grants nothing.
// The whole definition is read once per question.
VREL_EXPORT bool ScreenGranted(const TMenuDefinition &definition, quint16 level, const QString &code);

// The admission every open of screen `code` passes (the module loader's
// Load, Open and OpenForm). True when the policy is off or the menu
// manager's level grants the screen. Otherwise the refusal is shown
// (AccessRefusedText) and logged in the category "vrel.access" with the code
// and the level, and the result is false. Without a menu manager nothing
// is granted while the policy is on.
VREL_EXPORT bool AdmitScreen(const QString &code);

// "권한이 없습니다: 화면 …" naming the screen by the caption of its first
// entry, if any, and its code.
VREL_EXPORT QString AccessRefusedText(const QString &code);
