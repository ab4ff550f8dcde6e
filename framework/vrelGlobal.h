// What libvrel offers to applications, screen modules and tools carries
// VREL_EXPORT; everything else in the library is hidden (the library is built
// with hidden visibility). Put the macro on every public class and on every
// free function or variable of a public header:
//
//     class VREL_EXPORT TVrelSomething { ... };
//     VREL_EXPORT void SomeFunction();
//     extern VREL_EXPORT TVrelSomething *Something;
//
// Headers that are not installed (vrelZLib.h, vrelLibrary.h) stay unmarked:
// their code is reachable only from inside the library and from the tests
// that link the library's objects directly.
#pragma once

#include <QtGlobal>

#if defined(VREL_BUILD_LIBRARY)
#define VREL_EXPORT Q_DECL_EXPORT
#else
#define VREL_EXPORT Q_DECL_IMPORT
#endif
