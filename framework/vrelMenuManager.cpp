// The menu manager's loading and permission tests (unit vrelMenu).
#include "vrelMenu.h"

#include "vrelPrompt.h"

#include <QFileInfo>

// Keeps the file location as a folder that ends in a slash plus a bare file name, so that FPath +
// FFileName is always the full name loaded. SetFileName splits a full name into these two parts
// and loads at once, and TakeLoaded adopts a collection that was read and checked elsewhere. Each
// load clears FLastError first and sets it only on failure, so it holds the outcome of the latest
// attempt.
TVrelMenuManager *MenuManager = nullptr;

const QString TVrelMenuManager::kNoMenuFile = QStringLiteral("메뉴 파일이 없습니다");

TVrelMenuManager::TVrelMenuManager(QObject *AOwner)
    : QObject(AOwner),
      FWindowCascade(QStringLiteral("계단식 정렬(&C)")),
      FWindowCloseAll(QStringLiteral("모두 닫기(&A)")),
      FWindowTileHorz(QStringLiteral("수평 바둑판식 정렬(&H)")),
      FWindowTileVert(QStringLiteral("수직 바둑판식 정렬(&V)"))
{
}

TVrelMenuManager::~TVrelMenuManager()
{
    Clear();
    FForm = nullptr;
}

void TVrelMenuManager::SetPath(const QString &Value)
{
    // An empty value becomes "/", because it does not end with a slash.
    FPath = Value.endsWith(u'/') ? Value : Value + u'/';
}

bool TVrelMenuManager::SetFileName(const QString &Value)
{
    if (Value == FFileName)
        return true;
    setFileParts(Value);
    return LoadFromFile();
}

void TVrelMenuManager::setFileParts(const QString &AFileName)
{
    // With no slash, lastIndexOf gives -1: the path becomes empty and the whole text becomes the
    // file name.
    const qsizetype slash = AFileName.lastIndexOf(u'/');
    FPath = AFileName.left(slash + 1);
    FFileName = AFileName.sliced(slash + 1);
}

void TVrelMenuManager::TakeLoaded(const QString &AFileName, TMenuCollection &ARead)
{
    setFileParts(AFileName);
    FLastError.clear();
    Take(ARead);
    if (OnLoad)
        OnLoad(this);
}

bool TVrelMenuManager::LoadFromFile()
{
    const QString name = FPath + FFileName;
    FLastError.clear();
    // Only a missing file is shown to the user here; a failed or throwing load only sets
    // FLastError.
    if (!QFileInfo(name).isFile()) {
        FLastError = kNoMenuFile;
        Prompter().ShowMessage(kNoMenuFile);
        return false;
    }
    try {
        if (!Load(name, smText)) {
            FLastError = kNoMenuFile; // gone since it was looked for
            return false;
        }
        if (OnLoad)
            OnLoad(this);
    } catch (const EVrelError &e) {
        FLastError = e.Message();
        return false;
    } catch (const std::exception &e) {
        FLastError = QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

bool TVrelMenuManager::CheckLevel(int APermission) const
{
    // A permission outside 0..65535 throws ERangeError instead of returning false.
    if (APermission < 0 || APermission > 65535)
        throw ERangeError();
    return MatchPermission(FLevel, APermission);
}

void TVrelMenuManager::SetLevel(int ALevel, bool AValue)
{
    // Levels outside the 16 bits 0..15 are ignored without an error.
    if (ALevel < 0 || ALevel > 15)
        return;
    if (AValue)
        SetBit(FLevel, ALevel);
    else
        ClearBit(FLevel, ALevel);
}

void TVrelMenuManager::AddChild(const QString &, TVrelForm *) {}

void TVrelMenuManager::RemoveChild(TVrelForm *) {}
