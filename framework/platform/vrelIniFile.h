// Profile (INI) files: "[SECTION]" lines and "key=value" lines. Section and key
// names are matched without regard to letter case. Changes are made in memory
// and written by UpdateFile, which keeps every line it did not change and
// replaces the file atomically. Text is code page 949 unless the file starts
// with a UTF-8 byte-order mark; a file is written back in the encoding it was
// read in. A line that was not changed is written back with the very bytes it
// was read with (its line break becomes CR LF), bytes that are not valid text
// included; such bytes read as "?" when names and values are looked up.
#pragma once

#include "vrelGlobal.h"

#include "vrelErrors.h"

#include <QString>
#include <QByteArray>
#include <QList>
#include <QStringList>

// "Unable to write to %s"
class VREL_EXPORT EIniFileException : public EVrelError {
public:
    using EVrelError::EVrelError;
};

class VREL_EXPORT TVrelIniFile {
public:
    // Reads the file; a missing file reads as empty. A file that exists but
    // cannot be read reads as empty too, but remembers why (ReadError), and
    // UpdateFile refuses to write over it.
    explicit TVrelIniFile(const QString &fileName);

    const QString &FileName() const { return FFileName; }
    // Why the existing file could not be read; empty when it was read or is missing.
    const QString &ReadError() const { return FReadError; }
    bool IsUtf8() const { return FUtf8; }

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // The value, at most 2047 characters, or `defaultValue` when the key is absent.
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal after "0x", "0X" or "$"; text that is not an
    // integer counts as absent.
    qint64 ReadInteger(const QString &section, const QString &key, qint64 defaultValue) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, qint64 value);

    // Writes the lines to the file (created when missing) through a temporary
    // file beside it; raises EIniFileException "Unable to write to %s". A file
    // that could not be read is not written over: what it holds would be lost.
    void UpdateFile() const;

    // Reads an integer text as profile files store it; false when it is none.
    static bool ParseInteger(QStringView text, qint64 &value);

private:
    // Line index of the section header, or -1.
    qsizetype findSection(const QString &section) const;
    // Line index of the key inside the section starting at `header`, or -1.
    qsizetype findKey(qsizetype header, const QString &key) const;
    qsizetype sectionEnd(qsizetype header) const;

    // Sets line `index` to `text`, which is written encoded from now on.
    void setLine(qsizetype index, const QString &text);
    void insertLine(qsizetype index, const QString &text);

    QString FFileName;
    QString FReadError;
    QStringList FLines;
    // The bytes each line was read with; null for a line set since.
    QList<QByteArray> FRead;
    bool FUtf8 = false;
};
