/*
 * Times a list of operations in rounds and reduces them to median ratios: `timed` runs a turn's
 * untimed Prepare and then clocks its Run, `RoundsInTurn` runs every turn once per benchmark
 * iteration, and `MedianRatio` pairs two turns' timings round by round.
 */
#include "InTurn.h"

#include <algorithm>
#include <chrono>

namespace {

// Seconds that the turn's run takes, after its preparation; false in `ok`
// when it failed.
double timed(const TTurn &turn, bool &ok)
{
    turn.Prepare();
    const auto start = std::chrono::steady_clock::now();
    // Run is called even after an earlier failure, but `ok` stays false once false.
    ok = turn.Run() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

std::vector<std::vector<double>> RoundsInTurn(benchmark::State &state, const std::vector<TTurn> &turns)
{
    const size_t n = turns.size();
    std::vector<std::vector<double>> seconds(n);
    bool ok = true;
    // This warm-up round is discarded, and a failure in it stops before any round.
    for (const TTurn &turn : turns)
        timed(turn, ok);
    size_t round = 0;
    for (auto _ : state) {
        if (!ok)
            break;
        double total = 0;
        for (size_t k = 0; k < n; ++k) {
            // Rotates the start, e.g. with three turns, round 1 runs turns 1, 2, 0.
            const size_t which = (round + k) % n;
            const double took = timed(turns[which], ok);
            seconds[which].push_back(took);
            total += took;
        }
        state.SetIterationTime(total);
        ++round;
    }
    return seconds;
}

double MedianRatio(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    if (ratios.empty())
        return 0;
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    // With an even count, e.g. four ratios, this averages sorted ratios 1 and 2.
    return n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}
