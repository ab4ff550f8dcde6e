// Saving a file so that the old one survives every failure: the bytes go to a
// new file beside the target, which takes the target's place only after every
// byte has been written, flushed to the disk (fdatasync) and the file closed
// without error. Any failure on the way, a failing flush or close included,
// leaves the old file as it was and is reported.
//
// Where the file system allows it the new file has no name until it is put in
// place, so a process killed half-way through a save leaves nothing behind;
// elsewhere it is a hidden name beside the target that is removed on every
// failure the process lives through.
#pragma once

#include "vrelGlobal.h"

#include <QByteArrayView>
#include <QString>

class VREL_EXPORT TVrelSaveFile {
public:
    explicit TVrelSaveFile(const QString &fileName);
    ~TVrelSaveFile(); // a file that was not committed is dropped
    TVrelSaveFile(const TVrelSaveFile &) = delete;
    TVrelSaveFile &operator=(const TVrelSaveFile &) = delete;

    // Starts the new file. An existing target that is not writable, or a
    // directory where no file can be created, is an error.
    bool Open();
    // Writes all of `bytes`; a write cut short (disk full) is an error.
    bool Write(QByteArrayView bytes);
    // Flushes and closes the new file and puts it in the target's place; it
    // takes the permissions of the file it replaces. False after any earlier
    // failure too; the old file is then untouched and the new one gone.
    bool Commit();

    // The system's text for the first failure.
    const QString &ErrorString() const { return FError; }

private:
    bool fail(int cause);
    bool failWith(const QString &text);
    void drop();
    bool openUnnamed(const QByteArray &directory, unsigned mode);
    bool openNamed(unsigned mode);
    // Gives the unnamed file the temporary name, so that it can be renamed.
    bool nameUnnamed();

    QString FFileName;
    QByteArray FTarget;   // the file that is replaced (a link is followed)
    QByteArray FTempName; // the new file's name, once it has one
    int FHandle = -1;
    bool FUnnamed = false;
    bool FFailed = false;
    QString FError;
};
