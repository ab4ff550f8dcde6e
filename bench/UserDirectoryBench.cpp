// vrel_users_bench: what a sign-in costs at the user directory's default
// password cost, on an SQLite directory. The floor is libsodium's Argon2id
// verification alone (the slow part by design); a sign-in adds reading the
// user and writing the outcome. Each benchmark is repeated; the mean and the
// spread (standard deviation) over the repetitions are what counts.
#include "vrelPasswordHash_p.h"
#include "vrelUserDirectory.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kPassword = QStringLiteral("bench-secret-1");

// One directory with one user, made at the default cost, for all runs.
TVrelUserDirectory &directory()
{
    static QTemporaryDir dir;
    static TVrelUserDirectory users(dir.filePath(QStringLiteral("users.db")),
                                    TVrelUserDirectory::TOpenMode::CreateIfMissing);
    static const bool filled = [] {
        users.AddUser(QStringLiteral("kim"), QString(), 1, true, kPassword);
        users.SetLockPolicy({1 << 30, 60, 86400}); // wrong passwords never lock here
        return true;
    }();
    (void)filled;
    return users;
}

void VerifyAlone(benchmark::State &state)
{
    const QByteArray hash = HashPassword(kPassword, TVrelPasswordCost::Default());
    for (auto _ : state)
        benchmark::DoNotOptimize(VerifyPassword(hash, kPassword));
}

void HashNew(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(HashPassword(kPassword, TVrelPasswordCost::Default()));
}

void SignInRight(benchmark::State &state)
{
    TVrelUserDirectory &users = directory();
    for (auto _ : state)
        if (!users.SignIn(QStringLiteral("kim"), kPassword).Succeeded())
            state.SkipWithError("sign-in refused");
}

void SignInWrong(benchmark::State &state)
{
    TVrelUserDirectory &users = directory();
    for (auto _ : state)
        benchmark::DoNotOptimize(users.SignIn(QStringLiteral("kim"), QStringLiteral("wrong-password")));
}

void SignInUnknown(benchmark::State &state)
{
    TVrelUserDirectory &users = directory();
    users.SignIn(QStringLiteral("nobody"), kPassword); // the stand-in hash is made once
    for (auto _ : state)
        benchmark::DoNotOptimize(users.SignIn(QStringLiteral("nobody"), kPassword));
}

} // namespace

#define VREL_SIGN_IN_BENCHMARK(name)                                                                   \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(6)        \
        ->ReportAggregatesOnly(true)
VREL_SIGN_IN_BENCHMARK(VerifyAlone);
VREL_SIGN_IN_BENCHMARK(SignInRight);
VREL_SIGN_IN_BENCHMARK(SignInWrong);
VREL_SIGN_IN_BENCHMARK(SignInUnknown);
VREL_SIGN_IN_BENCHMARK(HashNew);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // Qt finds its database drivers through it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
