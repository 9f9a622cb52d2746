// Times triang, the Delaunay triangulation of the public interface, on random points in the
// unit square next to qhull's qdelaunay (Debian qhull-bin) on the same points: each runs in a
// process of its own, and the table gives the wall time, the peak resident memory of the
// process and the triangle count, with the ratios of triang to qdelaunay. triang's time is its
// call alone; qdelaunay's is the whole process, reading the points as text included, so the
// process start of each is shown by a run on 10 points. The best of a few runs counts.
//
// Usage: triang_delaunay [points (default 100000)] [runs (default 3)] [qdelaunay program]
#include "kalvot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double seconds = 1e300;
    long peakKib = 0;
    long triangles = -1;
};

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::vector<float> randomCoordinates(long n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& c : v) c = unit(random);
    return v;
}

// triang in a child process: its time and triangle count come back through a pipe, its peak
// memory from wait4.
Run runTriang(const std::vector<float>& x, const std::vector<float>& y) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const int n = static_cast<int>(x.size());
        std::vector<float> xs(x), ys(y);
        const int nmax = 2 * n + 1;
        std::vector<int> i1(nmax), i2(nmax), i3(nmax);
        const double start = now();
        const int count = triang(xs.data(), ys.data(), n, i1.data(), i2.data(), i3.data(), nmax);
        const double result[2] = {now() - start, static_cast<double>(count)};
        if (write(fds[1], result, sizeof result) != sizeof result) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double result[2] = {0, -1};
    const bool got = read(fds[0], result, sizeof result) == sizeof result;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!got || status != 0) return {};
    return {result[0], usage.ru_maxrss, static_cast<long>(result[1])};
}

// qdelaunay Qt i over the points file: the whole process's wall time and peak memory, and the
// count on the first line of its output.
Run runQdelaunay(const std::string& program, const std::string& points, const std::string& out) {
    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        const int in = open(points.c_str(), O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0) _exit(127);
        dup2(in, 0);
        dup2(o, 1);
        execlp(program.c_str(), program.c_str(), "Qt", "i", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    Run run{seconds, usage.ru_maxrss, -1};
    if (std::FILE* f = std::fopen(out.c_str(), "r")) {
        if (std::fscanf(f, "%ld", &run.triangles) != 1) run.triangles = -1;
        std::fclose(f);
    }
    return run;
}

void writePoints(const std::string& path, const std::vector<float>& x,
                 const std::vector<float>& y) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "2\n%zu\n", x.size());
    for (size_t i = 0; i < x.size(); ++i) std::fprintf(f, "%.9g %.9g\n", x[i], y[i]);
    std::fclose(f);
}

Run best(Run a, const Run& b) {
    a.seconds = std::min(a.seconds, b.seconds);
    a.peakKib = std::max(a.peakKib, b.peakKib);
    if (b.triangles >= 0) a.triangles = b.triangles;
    return a;
}

} // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string qdelaunay = argc > 3 ? argv[3] : "qdelaunay";
    if (n < 3 || runs < 1) {
        std::fprintf(stderr, "usage: %s [points >= 3] [runs >= 1] [qdelaunay]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kalvot_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("%-10s %9s %12s %12s %12s\n", "program", "points", "seconds", "peak KiB",
                "triangles");
    Run rows[2][2];
    const long sizes[2] = {10, n};
    for (int s = 0; s < 2; ++s) {
        const std::vector<float> x = randomCoordinates(sizes[s], 1),
                                 y = randomCoordinates(sizes[s], 2);
        const std::string points = (dir / "points.txt").string();
        writePoints(points, x, y);
        for (int r = 0; r < runs; ++r) {
            rows[s][0] = best(rows[s][0], runTriang(x, y));
            rows[s][1] =
                best(rows[s][1], runQdelaunay(qdelaunay, points, (dir / "out.txt").string()));
        }
        const char* names[2] = {"triang", "qdelaunay"};
        for (int p = 0; p < 2; ++p)
            std::printf("%-10s %9ld %12.4f %12ld %12ld\n", names[p], sizes[s], rows[s][p].seconds,
                        rows[s][p].peakKib, rows[s][p].triangles);
    }
    const Run& t = rows[1][0];
    const Run& q = rows[1][1];
    std::printf("\ntriang / qdelaunay at %ld points: time %.2f, peak memory %.2f, triangles %s\n",
                n, t.seconds / q.seconds, static_cast<double>(t.peakKib) / q.peakKib,
                t.triangles == q.triangles ? "equal" : "DIFFERENT");
    fs::remove_all(dir);
    return t.triangles == q.triangles ? 0 : 1;
}
