#include "vrelSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A name beside the target that nobody else uses: ".<name>.<random>".
QByteArray temporaryName(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + '.'
           + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

TVrelSaveFile::TVrelSaveFile(const QString &fileName) : FFileName(fileName) {}

TVrelSaveFile::~TVrelSaveFile()
{
    drop();
}

bool TVrelSaveFile::Open()
{
    drop();
    FFailed = false;
    FError.clear();
    const QFileInfo info(FFileName);
    FTarget = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath());

    unsigned mode = 0666; // lessened by the process's umask, as for any new file
    bool existing = false;
    struct stat st {};
    if (::stat(FTarget.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (::access(FTarget.constData(), W_OK) != 0)
            return failWith(QStringLiteral("Existing file %1 is not writable").arg(FFileName));
        mode = st.st_mode & 07777;
        existing = true;
    }
    const QByteArray directory = QFile::encodeName(QFileInfo(QFile::decodeName(FTarget)).absolutePath());
    if (!openUnnamed(directory, mode) && !openNamed(mode))
        return false;
    // The replacement keeps the permissions of the file it replaces, whatever the umask.
    if (existing && ::fchmod(FHandle, mode) != 0)
        return fail(errno);
    return true;
}

bool TVrelSaveFile::openUnnamed(const QByteArray &directory, unsigned mode)
{
#ifdef O_TMPFILE
    // The unnamed file is later linked in through /proc; without it there is no way to name it.
    if (::access("/proc/self/fd", X_OK) != 0)
        return false;
    FHandle = ::open(directory.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    FUnnamed = FHandle >= 0;
    return FUnnamed;
#else
    Q_UNUSED(directory);
    Q_UNUSED(mode);
    return false;
#endif
}

bool TVrelSaveFile::openNamed(unsigned mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(FTarget);
        FHandle = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (FHandle >= 0) {
            FTempName = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool TVrelSaveFile::nameUnnamed()
{
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(FHandle);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(FTarget);
        if (::linkat(AT_FDCWD, link.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            FTempName = name;
            return true;
        }
        if (errno != EEXIST)
            return fail(errno);
    }
    return fail(EEXIST);
}

bool TVrelSaveFile::Write(QByteArrayView bytes)
{
    if (FFailed || FHandle < 0)
        return false;
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(FHandle, p, size_t(qMin<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            return fail(ENOSPC);
        p += n;
        left -= n;
    }
    return true;
}

bool TVrelSaveFile::Commit()
{
    if (FFailed || FHandle < 0) {
        drop();
        return false;
    }
    // EINVAL: the file system has no flush to offer; the data is as safe as it gets there.
    if (::fdatasync(FHandle) != 0 && errno != EINVAL)
        return fail(errno);
    if (FUnnamed && !nameUnnamed())
        return false;
    // A close can report a write that failed late (EIO, a full quota on a
    // network file system); the descriptor is gone either way.
    if (::close(std::exchange(FHandle, -1)) != 0)
        return fail(errno);
    if (::rename(FTempName.constData(), FTarget.constData()) != 0)
        return fail(errno);
    FTempName.clear();
    return true;
}

bool TVrelSaveFile::fail(int cause)
{
    return failWith(QString::fromLocal8Bit(std::strerror(cause)));
}

bool TVrelSaveFile::failWith(const QString &text)
{
    if (!FFailed)
        FError = text;
    FFailed = true;
    drop();
    return false;
}

void TVrelSaveFile::drop()
{
    if (FHandle >= 0)
        ::close(std::exchange(FHandle, -1));
    if (!FTempName.isEmpty())
        ::unlink(FTempName.constData());
    FTempName.clear();
    FUnnamed = false;
}
