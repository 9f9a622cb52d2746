// What the guard of the public routines costs: a routine called through its public entry point
// (the guard's try block around the call) and the same routine called by its internal symbol,
// as the library calls it. nwkday is about the cheapest routine there is; xdraw is the hot
// routine of a plot, here into the memory raster of the "VIRT" device. The ratio of the two
// times of each pair is the guard's cost.
#include "kalvot.h"

#include <benchmark/benchmark.h>

extern "C" int kalvot_internal_nwkday(int day, int month, int year);
extern "C" void kalvot_internal_xdraw(float x, float y);

namespace {

void guardedNwkday(benchmark::State& state) {
    int day = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nwkday(day, 6, 2024));
        day = day % 28 + 1;
    }
}

void internalNwkday(benchmark::State& state) {
    int day = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kalvot_internal_nwkday(day, 6, 2024));
        day = day % 28 + 1;
    }
}

template <void (*draw)(float, float)> void drawLines(benchmark::State& state) {
    metafl("VIRT");
    dorude();
    float x = 100.0f;
    for (auto _ : state) {
        draw(x, 500.0f + x / 4.0f);
        x = x < 2000.0f ? x + 1.0f : 100.0f;
    }
    kalfin();
}

} // namespace

BENCHMARK(guardedNwkday);
BENCHMARK(internalNwkday);
BENCHMARK(drawLines<xdraw>)->Name("guardedXdraw");
BENCHMARK(drawLines<kalvot_internal_xdraw>)->Name("internalXdraw");
BENCHMARK_MAIN();
