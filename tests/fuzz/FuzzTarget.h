// What every fuzz target shares. A target defines LLVMFuzzerTestOneInput,
// which libFuzzer calls with each input it makes, and FuzzReplay.cpp calls
// with each file of the target's seed corpus, so that `make test` runs the
// corpora with any compiler. An input may make a target raise the library's
// errors (that is a result); a crash, a hang, a sanitizer report or a broken
// promise (FuzzCheck) is a finding.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace Fuzz {

inline QByteArrayView Input(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The widget toolkit on the offscreen platform, made once per process.
inline void NeedApplication()
{
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

// A file holding `bytes`, the same path for every input of the process.
inline QString FileWith(QByteArrayView bytes, const char *name = "input")
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    return path;
}

// A promise of the code under test that the input broke.
inline void Check(bool holds, const char *promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

} // namespace Fuzz
