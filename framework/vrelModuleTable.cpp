// The frame-to-module table: which module holds a frame.
#include "vrelMenuData.h"

#include "vrelCodePage.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace {
bool isModuleLine(const QString &line)
{
    return !line.isEmpty() && line.contains(u'=');
}

// `text` with the ASCII letters a to z upper-cased, into `out`.
void upperCaseAscii(QStringView text, QVarLengthArray<QChar, 64> &out)
{
    out.resize(text.size());
    std::transform(text.begin(), text.end(), out.begin(), [](QChar c) { return UpperCaseAscii(c); });
}
} // namespace

void TModuleManager::Clear()
{
    FList.Clear();
}

void TModuleManager::Add(const QString &AData)
{
    const qsizetype eq = AData.indexOf(u'=');
    if (eq < 0)
        Add(QStringView(), AData);
    else
        Add(QStringView(AData).left(eq), QStringView(AData).sliced(eq + 1));
}

void TModuleManager::Add(QStringView AModule, QStringView AFrames)
{
    // A definition names the same frames on many entries: a frame already in
    // the table is found through its key upper-cased in place, without a text
    // being made for it, and the module's name is made only for a frame that
    // is new.
    QString module;
    bool moduleMade = false;
    QVarLengthArray<QChar, 64> key;
    // "," and the line breaks CR, LF and CR LF all end a frame name; the empty
    // pieces they leave between them are passed over like blank ones.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= AFrames.size(); ++i) {
        if (i < AFrames.size() && AFrames[i] != u',' && AFrames[i] != u'\r' && AFrames[i] != u'\n')
            continue;
        const QStringView frame = TrimmedControl(AFrames.sliced(start, i - start));
        start = i + 1;
        if (frame.isEmpty())
            continue;
        upperCaseAscii(frame, key);
        {
            const TVrelHashLock lock(FList);
            if (FList.Search(QStringView(key.data(), key.size())))
                continue; // the first module to name a frame keeps it
        }
        if (!std::exchange(moduleMade, true))
            module = UpperCaseAscii(AModule);
        FList.Add(QString(key.data(), key.size()), module, nullptr);
    }
}

void TModuleManager::Append(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(AFileName, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(AFileName, file.errorString());
    // Byte-order marks choose the encoding, code page 949 otherwise; lines end
    // at CR LF, a lone CR or a lone LF.
    const QString text = decodeFileText(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start));
    LoadFromList(lines);
}

void TModuleManager::LoadFromList(const QStringList &AList)
{
    for (const QString &line : AList)
        if (isModuleLine(line))
            Add(line);
}

QString TModuleManager::Find(const QString &AFrame) const
{
    const QString key = UpperCaseAscii(AFrame);
    TVrelHashLock lock(FList);
    const PHashData p = FList.Search(key);
    return p ? p->Value : QString();
}
