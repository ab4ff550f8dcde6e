// What the two order screens agree on: their screen codes, the commands of
// the links they exchange and the names of the parameters those links carry.
//
// They may be literals: a link copies every text it is given, and so does
// the loader with a screen code it keeps, so nothing another screen holds
// points into this module's memory once it is unloaded (see docs/modules.md,
// "Literals and link texts").
#pragma once

#include <QString>

namespace Orders {

inline QString ListScreen() { return QStringLiteral("2000"); }
inline QString DetailScreen() { return QStringLiteral("2010"); }

// List -> detail: show this order. Detail -> list: this order was changed.
inline QString ShowOrder() { return QStringLiteral("ShowOrder"); }
inline QString OrderChanged() { return QStringLiteral("OrderChanged"); }

// Parameters of both links, in this order.
inline QString OrderNo() { return QStringLiteral("OrderNo"); }
inline QString Customer() { return QStringLiteral("Customer"); }
inline QString Amount() { return QStringLiteral("Amount"); }

} // namespace Orders
