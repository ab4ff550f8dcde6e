/*
 * Keeps a profile file as two parallel lists, the decoded text of each line and the bytes it was
 * read with, so lookups work on text while UpdateFile can write untouched lines back byte for
 * byte. Each lookup scans the lines from the top: findSection finds the first matching header,
 * sectionEnd the next header or the end, and findKey the first "key=" line between them. Writes
 * only change the lists, through setLine and insertLine, which keep both lists the same length and
 * mark the changed line for encoding; nothing reaches the disk until UpdateFile.
 */
#include "vrelIniFile.h"

#include "vrelCodePage.h"
#include "vrelMiniXML.h"
#include "vrelSaveFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Longest value ReadString returns; longer text is cut, not refused.
constexpr qsizetype kMaxValueLength = 2047;

bool isSectionLine(QStringView line)
{
    const QStringView t = line.trimmed();
    // A trimmed line that starts with '[' and has a ']' anywhere counts as a header, so "[A] x" is
    // one too and ends the section before it.
    return t.startsWith(u'[') && t.contains(u']');
}

QStringView sectionName(QStringView line)
{
    const QStringView t = line.trimmed();
    // The text between the first '[' and the first ']', trimmed: "[ Main ]" names "Main".
    return t.sliced(1, t.indexOf(u']') - 1).trimmed();
}

} // namespace

TVrelIniFile::TVrelIniFile(const QString &fileName) : FFileName(fileName)
{
    QFile file(fileName);
    // A file that cannot be opened and is not an existing regular file, a missing one above all,
    // leaves everything empty without an error, so UpdateFile may create it.
    if (!file.open(QIODevice::ReadOnly)) {
        if (QFileInfo(fileName).isFile())
            FReadError = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        FReadError = file.errorString();
        return;
    }
    // Only the mark decides the encoding; its three bytes are kept out of the lines and put back
    // by UpdateFile.
    FUtf8 = bytes.startsWith("\xEF\xBB\xBF");
    // Split before decoding: neither encoding has CR or LF inside a character.
    const QByteArrayView text = QByteArrayView(bytes).sliced(FUtf8 ? 3 : 0);
    for (QByteArrayView line : SplitLines(text)) {
        FRead.append(line.toByteArray());
        FLines.append(FUtf8 ? QString::fromUtf8(line) : fromCodePage(line));
    }
}

void TVrelIniFile::setLine(qsizetype index, const QString &text)
{
    FLines[index] = text;
    // A null entry makes UpdateFile encode the text instead of writing the old bytes.
    FRead[index] = QByteArray();
}

void TVrelIniFile::insertLine(qsizetype index, const QString &text)
{
    FLines.insert(index, text);
    FRead.insert(index, QByteArray());
}

qsizetype TVrelIniFile::findSection(const QString &section) const
{
    // First match wins: when two headers share a name, the lines under the second are never found.
    for (qsizetype i = 0; i < FLines.size(); ++i)
        if (isSectionLine(FLines[i]) && sectionName(FLines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TVrelIniFile::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < FLines.size() && !isSectionLine(FLines[i]))
        ++i;
    return i;
}

qsizetype TVrelIniFile::findKey(qsizetype header, const QString &key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QStringView line = FLines[i];
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 skips lines without '=' and lines that start with it; "Size = 3" matches key
        // "size".
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TVrelIniFile::SectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool TVrelIniFile::ValueExists(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

QString TVrelIniFile::ReadString(const QString &section, const QString &key,
                                 const QString &defaultValue) const
{
    const qsizetype header = findSection(section);
    const qsizetype line = header < 0 ? -1 : findKey(header, key);
    if (line < 0)
        return defaultValue;
    const QString &text = FLines[line];
    // Everything after the first '=' is the value, so "a=b=c" reads as "b=c".
    return text.mid(text.indexOf(u'=') + 1).trimmed().left(kMaxValueLength);
}

bool TVrelIniFile::ParseInteger(QStringView text, qint64 &value)
{
    QStringView t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.front() == u'-';
        t = t.sliced(1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t = t.sliced(1);
    } else if (t.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.sliced(2);
    }
    // toLongLong would accept a sign of its own; refusing it here keeps "+-5" and "$-1" from
    // passing.
    if (t.isEmpty() || t.front() == u'+' || t.front() == u'-')
        return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, base);
    // Magnitudes up to 0xFFFFFFFF pass before the sign is applied: "$1F" gives 31, "-0x10" gives
    // -16, "4294967296" is refused.
    if (!ok || v > 0xFFFFFFFFLL)
        return false;
    value = negative ? -v : v;
    return true;
}

qint64 TVrelIniFile::ReadInteger(const QString &section, const QString &key, qint64 defaultValue) const
{
    qint64 value = 0;
    return ParseInteger(ReadString(section, key, QString()), value) ? value : defaultValue;
}

void TVrelIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString line = key + u'=' + value;
    qsizetype header = findSection(section);
    if (header < 0) {
        // A missing section is appended at the end of the file, with this key as its one line.
        insertLine(FLines.size(), u'[' + section + u']');
        insertLine(FLines.size(), line);
        return;
    }
    const qsizetype existing = findKey(header, key);
    if (existing >= 0) {
        // The key is written as the caller spells it, replacing the stored spelling.
        setLine(existing, line);
        return;
    }
    // After the last non-empty line of the section, so blank separators stay last.
    qsizetype at = sectionEnd(header);
    // Example: header at 0, "a=1" at 1, a blank at 2, the next header at 3; sectionEnd gives 3,
    // the loop stops at 2, and the new line goes in at 2, before the blank.
    while (at > header + 1 && FLines[at - 1].trimmed().isEmpty())
        --at;
    insertLine(at, line);
}

void TVrelIniFile::WriteInteger(const QString &section, const QString &key, qint64 value)
{
    WriteString(section, key, QString::number(value));
}

void TVrelIniFile::UpdateFile() const
{
    if (!FReadError.isEmpty())
        throw EIniFileException(QStringLiteral("Unable to write to %1: it could not be read (%2), and writing "
                                               "would lose what it holds")
                                    .arg(FFileName, FReadError));
    QByteArray bytes = FUtf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        // Unchanged lines go out as read, even bytes that decode to "?"; every line, the last
        // included, ends in CR LF, so a file without a final line break gains one.
        if (!FRead[i].isNull())
            bytes += FRead[i];
        else
            bytes += FUtf8 ? FLines[i].toUtf8() : toCodePage(FLines[i]);
        bytes += "\r\n";
    }
    TVrelSaveFile file(FFileName);
    // Any failure of open, write or commit leaves the old file as it was; the save file's own
    // error text is not passed on.
    if (!file.Open() || !file.Write(bytes) || !file.Commit())
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
}
