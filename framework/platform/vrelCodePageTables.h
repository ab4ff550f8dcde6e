// The tables of code page 949 that the library's converters work with. They
// are made from ICU's converter when the library is built (MakeCodePageTables),
// so a program neither builds them at every start nor opens ICU's converter.
// Internal to the library; not installed.
#pragma once

#include <QtGlobal>
#include <array>

struct TCodePageTables {
    // lead << 8 | trail -> UTF-16 for pairs, byte -> UTF-16 for the bytes
    // 0x80..0xFF that stand alone; 0 = no character.
    std::array<char16_t, 0x10000> Decode;
    // UTF-16 -> lead << 8 | trail, or a single byte; 0 = none ("?").
    std::array<quint16, 0x10000> Encode;
};

extern const TCodePageTables kCodePageTables;
