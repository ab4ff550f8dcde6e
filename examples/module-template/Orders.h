// What the two order screens agree on: their screen codes, the commands of
// the links they exchange and the names of the parameters those links carry.
//
// The texts are made at run time (QString::fromLatin1), not with
// QStringLiteral: a QStringLiteral's characters live in the module's own
// memory, and a receiver that keeps such a text would read freed memory once
// the module is unloaded.
#pragma once

#include <QString>

namespace Orders {

inline QString ListScreen() { return QString::fromLatin1("2000"); }
inline QString DetailScreen() { return QString::fromLatin1("2010"); }

// List -> detail: show this order. Detail -> list: this order was changed.
inline QString ShowOrder() { return QString::fromLatin1("ShowOrder"); }
inline QString OrderChanged() { return QString::fromLatin1("OrderChanged"); }

// Parameters of both links, in this order.
inline QString OrderNo() { return QString::fromLatin1("OrderNo"); }
inline QString Customer() { return QString::fromLatin1("Customer"); }
inline QString Amount() { return QString::fromLatin1("Amount"); }

} // namespace Orders
