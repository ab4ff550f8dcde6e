// A screen module library as the module loader holds it: one load of the
// library, the translations it carries for the application's language while
// it is loaded, and the check, before the load is given back, that nothing in
// the process still refers to the library's memory.
#pragma once

#include "vrelLibrary.h"

#include <QString>
#include <QStringList>
#include <memory>

class QTranslator;

class TVrelModuleLibrary {
public:
    // `path`: the absolute path of the library file.
    explicit TVrelModuleLibrary(const QString &path);
    // Releases the library when it is still loaded.
    ~TVrelModuleLibrary();
    TVrelModuleLibrary(const TVrelModuleLibrary &) = delete;
    TVrelModuleLibrary &operator=(const TVrelModuleLibrary &) = delete;

    const QString &FileName() const { return FLibrary.FileName(); }
    // Loads the library, which runs its start-up; false with ErrorString set
    // when it cannot be loaded.
    bool Load();
    const QString &ErrorString() const { return FLibrary.ErrorString(); }
    void *Resolve(const char *symbol) const { return FLibrary.Resolve(symbol); }

    // Installs the module's translations for the language of QLocale(): the
    // file <library name>_<language>.qm among the module's resources under
    // ":/i18n/", or else beside the library (tr2000_ko.qm for tr2000.so).
    // Nothing when the module carries none or there is no application object.
    void InstallTranslator();
    // Removes the translations, then gives the load back. A library that the
    // process still refers to (see References) is pinned instead: it stays
    // loaded for the rest of the run, which is logged once per library in
    // "vrel.module" with the names of what refers to it.
    void Release();

    // What in the process still lies in the loaded library's memory: the
    // names of registered meta-types whose description the library holds,
    // and the class names of live objects of its classes (widgets, and the
    // application object's children). Empty when it may go.
    QStringList References() const;

private:
    TVrelLibrary FLibrary;
    std::unique_ptr<QTranslator> FTranslator;
};
