#include "vrelModuleLibrary_p.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QMetaType>
#include <QSet>
#include <QTranslator>
#include <QWidget>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

Q_DECLARE_LOGGING_CATEGORY(lcVrelModule)

namespace {

// The registered meta-types whose description lies in `library`. Qt keeps a
// pointer to that description for every type registered in the process; once
// the library is gone, the next look-up by name reads freed memory. Custom
// types are numbered from QMetaType::User + 1 upwards; a number is freed only
// when a dynamic type is unregistered, so the search passes over short gaps
// and ends after a long run of free numbers.
QStringList metaTypesIn(const TVrelLibrary &library)
{
    constexpr int LongestGap = 64;
    QStringList names;
    int gap = 0;
    for (int id = QMetaType::User + 1; gap < LongestGap; ++id) {
        // Asked first: making a QMetaType of a free number warns.
        if (!QMetaType::isRegistered(id)) {
            ++gap;
            continue;
        }
        gap = 0;
        const QMetaType type(id);
        if (library.Contains(type.iface()))
            names.append(QString::fromLatin1(type.name()));
    }
    return names;
}

QString className(const std::type_info &type)
{
    int status = 0;
    char *readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : type.name());
    std::free(readable);
    return name;
}

// Live objects whose class the library defines: a widget a screen left
// behind, or an object it gave the application object. Their code is the
// library's, so it must stay.
QStringList objectsOf(const TVrelLibrary &library)
{
    QObjectList objects;
    for (QWidget *widget : QApplication::allWidgets())
        objects.append(widget);
    if (QCoreApplication *application = QCoreApplication::instance())
        objects.append(application->findChildren<QObject *>());
    QStringList names;
    for (QObject *object : std::as_const(objects)) {
        const std::type_info &type = typeid(*object);
        if (library.Contains(&type))
            names.append(className(type));
    }
    names.removeDuplicates();
    return names;
}

// The libraries pinned in this process, by path: they stay for the rest of
// the run, so they are checked and logged once.
QSet<QString> &pinnedLibraries()
{
    static QSet<QString> pinned;
    return pinned;
}

// The loads not yet given back, by path. Only the last one can take the
// library out of memory, so only that one needs the check: while another
// load of it is in use, its screens' objects are that load's, not leftovers.
QHash<QString, int> &openLoads()
{
    static QHash<QString, int> loads;
    return loads;
}

} // namespace

TVrelModuleLibrary::TVrelModuleLibrary(const QString &path) : FLibrary(path) {}

TVrelModuleLibrary::~TVrelModuleLibrary()
{
    Release();
}

bool TVrelModuleLibrary::Load()
{
    if (FLibrary.IsLoaded())
        return true;
    if (!FLibrary.Load())
        return false;
    ++openLoads()[FLibrary.FileName()];
    return true;
}

void TVrelModuleLibrary::InstallTranslator()
{
    if (!FLibrary.IsLoaded() || FTranslator || !QCoreApplication::instance())
        return;
    const QFileInfo file(FLibrary.FileName());
    const QString name = file.completeBaseName();
    const QString separator = QStringLiteral("_");
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(), name, separator, QStringLiteral(":/i18n"))
        && !translator->load(QLocale(), name, separator, file.absolutePath()))
        return;
    QCoreApplication::installTranslator(translator.get());
    FTranslator = std::move(translator);
}

QStringList TVrelModuleLibrary::References() const
{
    QStringList references;
    const QStringList types = metaTypesIn(FLibrary);
    if (!types.isEmpty())
        references.append(QStringLiteral("the meta-types %1").arg(types.join(QStringLiteral(", "))));
    const QStringList objects = objectsOf(FLibrary);
    if (!objects.isEmpty())
        references.append(QStringLiteral("live objects of %1").arg(objects.join(QStringLiteral(", "))));
    return references;
}

void TVrelModuleLibrary::Release()
{
    if (!FLibrary.IsLoaded())
        return;
    // The translator may read the module's resources: it goes first.
    if (FTranslator) {
        QCoreApplication::removeTranslator(FTranslator.get());
        FTranslator.reset();
    }
    const QString path = FLibrary.FileName();
    QHash<QString, int> &loads = openLoads();
    const bool lastLoad = --loads[path] <= 0;
    if (lastLoad)
        loads.remove(path);
    // A library pinned before stays whatever becomes of this load.
    QSet<QString> &pinned = pinnedLibraries();
    const QStringList references = !lastLoad || pinned.contains(path) ? QStringList() : References();
    if (!references.isEmpty()) {
        FLibrary.Pin();
        pinned.insert(path);
        qCWarning(lcVrelModule).noquote()
            << QFileInfo(path).fileName()
            << "stays loaded for the rest of the run: the process still uses" << references.join(u"; ");
    }
    FLibrary.Unload();
}
