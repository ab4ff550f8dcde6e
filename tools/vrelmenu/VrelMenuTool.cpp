/*
 * Holds the command-line splitting, stdout and stderr output, and menu-file loading that the
 * vrelmenu subcommands share. ParseToolArgs checks the words against a command's table entry, and
 * the Write functions send UTF-8 bytes straight to the C streams. Both loaders first check the
 * path and take its stored form through inspectMenuFile, then read in the matching text or binary
 * mode. A compressed read goes through readCompressed so that stream errors name the file, and a
 * false read result is reported as an open error.
 */
#include "VrelMenuTool.h"

#include "vrelErrors.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

TToolArgs ParseToolArgs(const TToolCommand &command, const QStringList &args)
{
    TToolArgs parsed;
    bool optionsEnded = false; // after "--" every argument is positional
    // Each word is tested in order: "--", then a known flag, a known value option, and a
    // positional. An unknown word starting with "--" is refused, while a single-dash word not in
    // the tables becomes positional.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!optionsEnded && arg == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && command.Flags.contains(arg)) {
            parsed.Flags += arg;
        } else if (!optionsEnded && command.ValueOptions.contains(arg)) {
            if (i + 1 >= args.size())
                throw EToolUsage{QStringLiteral("option %1 needs a value").arg(arg)};
            // The value is the next word whatever it looks like, and a repeated option keeps its
            // last value.
            parsed.Options.insert(arg, args[++i]);
        } else if (optionsEnded || !arg.startsWith(u"--")) {
            parsed.Positional += arg;
        } else {
            throw EToolUsage{QStringLiteral("unknown option %1").arg(arg)};
        }
    }
    const qsizetype given = parsed.Positional.size();
    const qsizetype required = command.Positionals.size();
    // With Positionals {FILE} and OptionalPositionals {OUT}, 1 or 2 positionals fit; with
    // RepeatsLastPositional there is no upper bound.
    const bool countFits = command.RepeatsLastPositional
                               ? given >= required
                               : given >= required && given <= required + command.OptionalPositionals.size();
    if (!countFits) {
        // Optional names appear in brackets, as in "expected FILE [OUT], got 3 argument(s)".
        QStringList expected = command.Positionals;
        for (const QString &optional : command.OptionalPositionals)
            expected.append(u'[' + optional + u']');
        throw EToolUsage{QStringLiteral("expected %1, got %2 argument(s)")
                             .arg(expected.join(u' ') + (command.RepeatsLastPositional ? QStringLiteral("...") : QString()))
                             .arg(given)};
    }
    return parsed;
}

void WriteOut(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return; // fwrite must not be handed the null data of an empty text
    std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout);
}

void WriteOut(QStringView text)
{
    WriteOut(text.toUtf8());
}

void WriteJson(const QJsonDocument &document)
{
    WriteOut(document.toJson(QJsonDocument::Indented));
}

void WriteError(QStringView message)
{
    // The prefix, message and line break go out in one fwrite.
    const QByteArray line = "vrelmenu: " + message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

namespace {
// The form of the file at `path`; a file that is missing, a directory or
// cannot be opened raises "Cannot open file "%s". %s".
TMenuFileForm inspectMenuFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EFOpenError(path, QStringLiteral("No such file or directory"));
    if (info.isDir())
        throw EFOpenError(path, QStringLiteral("Is a directory"));
    // Only existence and directories are checked here; MenuFileForm decides the form.
    return MenuFileForm(path);
}

// Runs `read` on a file taken for compressed. An error of the stream itself
// is given the file's name, which zlib's own words ("data error") lack.
template <class Read>
void readCompressed(const QString &path, Read read)
{
    try {
        read();
    } catch (const EFOpenError &) {
        throw;
    } catch (const EVrelError &e) {
        throw EFOpenError(path, QStringLiteral("Not a menu file, or a damaged compressed one (%1)").arg(e.Message()));
    }
}
} // namespace

TMenuFileForm LoadMenuFile(const QString &path, TMenuCollection &items)
{
    const TMenuFileForm form = inspectMenuFile(path);
    // The collection's save mode follows the stored form and is set before the read.
    items.SetSaveMode(form == TMenuFileForm::Compressed ? smBinary : smText);
    bool read = false;
    if (form == TMenuFileForm::Compressed)
        readCompressed(path, [&] { read = items.LoadFromFile(path); });
    else
        read = items.LoadFromFile(path);
    // A false result from the read is reported as a missing file.
    if (!read)
        throw EFOpenError(path, QStringLiteral("No such file or directory"));
    return form;
}

TMenuFileForm LoadDefinition(const QString &path, TMenuDefinition &definition)
{
    const TMenuFileForm form = inspectMenuFile(path);
    bool read = false;
    if (form == TMenuFileForm::Compressed)
        readCompressed(path, [&] { read = definition.Load(path, smBinary); });
    else
        read = definition.Load(path, smText);
    if (!read)
        throw EFOpenError(path, QStringLiteral("No such file or directory"));
    return form;
}

QJsonObject EntryToJson(const TMenuCollectionItem &entry)
{
    QJsonObject object;
    // The keys are the property names as the list gives them, and each value is that property's
    // text form.
    for (const TPropInfo &prop : TMenuCollectionItem::PropertyList().Items())
        object.insert(QLatin1StringView(prop.Name), PropertyToText(entry, prop));
    return object;
}
