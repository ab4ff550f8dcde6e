// Turns on the fault library (FaultShim.cpp) for a test: in this process, when
// the test is linked with it, or in a program the test runs, through
// LD_PRELOAD.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

// Makes `op` ("read", "write", "fdatasync", "fsync", "close") fail on every file whose
// path contains `path` while the scope lasts.
class TFaultScope {
public:
    TFaultScope(const QByteArray &op, const QString &path)
    {
        qputenv("VREL_FAULT_PATH", path.toLocal8Bit());
        qputenv("VREL_FAULT_OP", op);
    }
    ~TFaultScope()
    {
        qunsetenv("VREL_FAULT_OP");
        qunsetenv("VREL_FAULT_PATH");
    }
    TFaultScope(const TFaultScope &) = delete;
    TFaultScope &operator=(const TFaultScope &) = delete;
};

// The environment of a program run with the fault library preloaded; with
// `kill` the program kills itself at the call instead of seeing it fail.
inline QProcessEnvironment faultEnvironment(const QByteArray &op, const QString &path, bool kill = false)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VREL_FAULT_SHIM));
    env.insert(QStringLiteral("VREL_FAULT_OP"), QString::fromLatin1(op));
    env.insert(QStringLiteral("VREL_FAULT_PATH"), path);
    if (kill)
        env.insert(QStringLiteral("VREL_FAULT_KILL"), QStringLiteral("1"));
    // A sanitized program wants its runtime first among the loaded libraries;
    // the preloaded one comes before it and is harmless.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));
    return env;
}
