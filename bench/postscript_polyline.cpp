// Writes a polyline of many points as PostScript (metafl("PS"), xmove, xdraw, kalfin) through
// the public interface and prints the points per second: the same curve as the peer
// benchmark's bare polyline (bench/plot_formats.c, mode "line"), y = sin(x) + 0.1 sin(40 x)
// across the A4 landscape page. The best of a few runs counts; the file is written in a
// temporary directory and removed.
//
// Usage: postscript_polyline [points (default 1000000)] [runs (default 5)]
#include "kalvot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (n < 2 || runs < 1) {
        std::fprintf(stderr, "usage: %s [points >= 2] [runs >= 1]\n", argv[0]);
        return 2;
    }
    std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        const double xi = 10.0 * static_cast<double>(i) / static_cast<double>(n - 1);
        x[i] = static_cast<float>(xi * 296.9);
        y[i] =
            static_cast<float>((1.3 - (std::sin(xi) + 0.1 * std::sin(40.0 * xi))) * 2099.0 / 2.6);
    }

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kalvot_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);

    double best = 1e30;
    uintmax_t bytes = 0;
    for (int run = 0; run < runs; ++run) {
        fs::remove("kalvot.ps");
        const auto start = std::chrono::steady_clock::now();
        metafl("PS");
        dorude();
        xmove(x[0], y[0]);
        for (long i = 1; i < n; ++i) xdraw(x[i], y[i]);
        kalfin();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        bytes = fs::file_size("kalvot.ps");
    }
    fs::current_path(dir.parent_path());
    fs::remove_all(dir);

    std::printf(
        "PostScript polyline: %ld points, %.1f MB, best of %d runs %.4f s: %.2f M points/s\n", n,
        static_cast<double>(bytes) / 1e6, runs, best, static_cast<double>(n) / best / 1e6);
    return 0;
}
