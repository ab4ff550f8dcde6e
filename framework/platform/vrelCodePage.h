// 8-bit text of menu and settings files is code page 949 (Unified Hangul Code).
// These two helpers are the only place that converts between it and QString.
#pragma once

#include "vrelGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

// ICU's name of the Windows code page; "cp949" would be IBM-949.
inline constexpr const char *kCodePageName = "windows-949";

// ICU's converters for the code page `name`. A system without them would read
// every file as empty text, so their absence raises EConvertError ("The code
// page %s is not available on this system").
VREL_EXPORT QStringDecoder CodePageDecoder(const char *name = kCodePageName);
VREL_EXPORT QStringEncoder CodePageEncoder(const char *name = kCodePageName);

// Unicode to code page 949; a character the code page cannot hold becomes "?",
// one for each character (a pair of surrogates is one character), the
// invisible ones (zero-width space, byte-order mark, Hangul fillers, variation
// selectors, ...) included: nothing is dropped.
VREL_EXPORT QByteArray toCodePage(QStringView text);
// Appends toCodePage(text) to `out`, without a byte array of its own for
// the text.
VREL_EXPORT void appendCodePage(QByteArray &out, QStringView text);
// Whether `text` written in code page 949 reads back as the same text:
// fromCodePage(toCodePage(text)) == text, without making either.
VREL_EXPORT bool readsBackFromCodePage(QStringView text);
// Code page 949 to Unicode. A byte that does not start a character of the code
// page (a lead byte without a valid trail byte, a lone lead byte at the end,
// an unassigned byte) reads as one "?"; the byte after it is read on its own.
// `invalid`, when given, receives the number of such bytes.
VREL_EXPORT QString fromCodePage(QByteArrayView bytes, qsizetype *invalid = nullptr);

// Text of a file as the readers take it: a UTF-8 or UTF-16 byte-order mark
// selects that encoding (and is skipped); otherwise the bytes are code page 949.
VREL_EXPORT QString decodeFileText(QByteArrayView bytes);
