// Following the menu file on disk (unit vrelMenu): a changed file is read
// again and taken only when it was read whole.
#include "vrelMenu.h"

#include <QHashFunctions>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenuBar>
#include <QMetaMethod>
#include <QStatusBar>
#include <QTimer>

namespace {

const QString kFollowerName = QStringLiteral("vrelMenuFileFollower");
// Changes closer together than this are one change: an editor's save is
// several steps (write, flush, rename), each of them reported.
constexpr int kSettleMs = 300;

// Watches the menu file and its folder for the manager that owns it; the
// folder tells of a file replaced by a rename or made again, after which
// the watch on the file itself is set again.
class TMenuFileFollower : public QObject {
public:
    explicit TMenuFileFollower(TVrelMenuManager &manager) : QObject(&manager), FManager(manager)
    {
        setObjectName(kFollowerName);
        FSettle.setSingleShot(true);
        FSettle.setInterval(kSettleMs);
        connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { FSettle.start(); });
        connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FSettle.start(); });
        connect(&FSettle, &QTimer::timeout, this, [this] {
            Arm();
            FManager.ReloadFromFile();
        });
        Arm();
    }

    // Watches the manager's present file and its folder.
    void Arm()
    {
        const QString file = FManager.Path() + FManager.FileName();
        const QString folder = QFileInfo(file).absolutePath();
        if (!FWatcher.directories().contains(folder)) {
            if (!FWatcher.directories().isEmpty())
                FWatcher.removePaths(FWatcher.directories());
            FWatcher.addPath(folder);
        }
        if (!FWatcher.files().isEmpty() && FWatcher.files() != QStringList{file})
            FWatcher.removePaths(FWatcher.files());
        if (QFileInfo(file).isFile() && !FWatcher.files().contains(file))
            FWatcher.addPath(file);
    }

    // The hash of the bytes last taken, so that a change elsewhere in the
    // folder (or a save of the same bytes) reads nothing again.
    QByteArray Taken;

private:
    TVrelMenuManager &FManager;
    QFileSystemWatcher FWatcher;
    QTimer FSettle;
};

TMenuFileFollower *followerOf(const TVrelMenuManager &manager)
{
    return static_cast<TMenuFileFollower *>(
        manager.findChild<QObject *>(kFollowerName, Qt::FindDirectChildrenOnly));
}

// A fingerprint of the file's bytes: its size and a 64-bit hash of them. It
// tells a changed file from the one taken; it is no defence against anyone,
// so a fast hash does (a cryptographic one doubled the time a host takes to
// open a large menu).
QByteArray hashOfFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const qint64 size = file.size();
    QByteArray bytes;
    QByteArrayView view;
    if (const uchar *mapped = size > 0 ? file.map(0, size) : nullptr) {
        view = QByteArrayView(mapped, size);
    } else {
        bytes = file.readAll();
        view = bytes;
    }
    const quint64 fingerprint[2] = {quint64(view.size()), quint64(qHash(view, 0x5652454cu))};
    return QByteArray(reinterpret_cast<const char *>(fingerprint), sizeof fingerprint);
}

// Whether a plain menu file ends with the list's closing tag, as every
// whole file does; a file cut short while it is written does not.
bool endsWithClosingTag(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    file.seek(qMax<qint64>(0, size - 64));
    return file.readAll().trimmed().endsWith("</Menu-list>");
}

} // namespace

void TVrelMenuManager::SetFollowFile(bool AFollow)
{
    TMenuFileFollower *follower = followerOf(*this);
    if (AFollow && !follower) {
        follower = new TMenuFileFollower(*this);
        follower->Taken = hashOfFile(FPath + FFileName);
    } else if (!AFollow) {
        delete follower;
    }
}

bool TVrelMenuManager::FollowFile() const
{
    return followerOf(*this) != nullptr;
}

bool TVrelMenuManager::ReloadFromFile()
{
    const QString name = FPath + FFileName;
    TMenuFileFollower *follower = followerOf(*this);
    const auto refuse = [&](const QString &reason) {
        if (FForm)
            FForm->statusBar()->showMessage(
                QStringLiteral("메뉴 파일 %1을(를) 다시 읽지 못해 이전 메뉴를 그대로 씁니다: %2").arg(FFileName, reason));
        emit MenuFileRefused(reason);
        return false;
    };
    if (!QFileInfo(name).isFile())
        return refuse(kNoMenuFile);
    const QByteArray hash = hashOfFile(name);
    if (follower && !hash.isEmpty() && hash == follower->Taken)
        return false;
    if (MenuFileForm(name) == TMenuFileForm::Compressed)
        return refuse(QStringLiteral("압축된 메뉴 파일입니다"));
    if (!endsWithClosingTag(name))
        return refuse(QStringLiteral("파일이 끝까지 쓰이지 않았습니다"));
    TMenuCollection read;
    read.SetSaveMode(smText);
    try {
        if (!read.LoadFromFile(name))
            return refuse(kNoMenuFile);
        ReadMenuTree<int>(read, [](int, TMenuCollectionItem &) { return 0; });
    } catch (const EVrelError &e) {
        return refuse(e.Message());
    } catch (const std::exception &e) {
        return refuse(QString::fromLocal8Bit(e.what()));
    }
    TakeLoaded(name, read);
    if (follower)
        follower->Taken = hash;
    if (isSignalConnected(QMetaMethod::fromSignal(&TVrelMenuManager::MenuFileReloaded))) {
        emit MenuFileReloaded();
    } else if (FForm) {
        auto *bar = new QMenuBar(FForm);
        FForm->setMenuBar(bar);
        BuildMenus(bar);
    }
    if (FForm)
        FForm->statusBar()->showMessage(QStringLiteral("메뉴 파일 %1이(가) 바뀌어 메뉴를 새로 만들었습니다").arg(FFileName));
    return true;
}
