// Timing in turn. The speed of the machines the benchmarks run on drifts by
// as much as half within minutes (other work on the same host), and the
// ratio of two benchmarks run minutes apart drifts with it. Here a round
// times each of a few operations once, by the wall clock, in an order that
// turns from round to round; a ratio is the median over the rounds of the
// ratio within a round, whose runs are a fraction of a second apart.
#pragma once

#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

// One operation timed in turn. Prepare runs untimed before each run of it:
// it frees what the operation before kept, and sets up what this one works
// on. Run returns false after telling the benchmark's state why it failed.
struct TTurn {
    std::function<void()> Prepare;
    std::function<bool()> Run;
};

// Rounds of `turns` timed in turn, one untimed round first (the first runs
// grow the process heap); per turn its seconds in each round. The time of a
// benchmark iteration is that of its round.
std::vector<std::vector<double>> RoundsInTurn(benchmark::State &state, const std::vector<TTurn> &turns);

// The median over the rounds of a[i] / b[i]; 0 without rounds.
double MedianRatio(const std::vector<double> &a, const std::vector<double> &b);
