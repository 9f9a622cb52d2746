// Times triang, the Delaunay triangulation of the public interface, next to qhull's qdelaunay
// (Debian qhull-bin) on the same points: uniform in the unit square (five samples), in clusters
// (100 small ones in the unit square, and 1000 wide ones in a square of 100), on a square grid
// in row order and shuffled, in convex position (on a circle, on a parabola through x from -1 to
// 1, and on an arc of an ellipse), on one vertical line in random order beside one more point,
// on columns at the square root of n random x, sorted by x and then by y, crowded into a small
// part of their box (ten vertical lines beside one far point, the same lines 1e-6 wide beside
// two, a logarithmic spiral over thirty decades), and on lines and curves (three vertical
// lines, the sloped line y = 0.3x beside a far point, ten diagonal lines of integer points, a
// sawtooth, both branches of a hyperbola), in thin strips (1e-6 wide along x and along y
// beside two far points, sloped at 0.3 beside them), sets whose last points by x lie on a thin
// part beside what came before (a cloud beside a vertical segment 1e-7 wide, two vertical lines
// a float apart but one, uniform points and beside them a strip 1e-6 wide), sets whose
// look-ahead stood beside the pass
// (a strip 1e-6 wide along x holding the first 60% or 50% of the points and uniform points
// beside it, a strip along y holding 60% and uniform points beside it, a thin cross, a cloud of
// 70% beside a segment), at 10^4, 10^5 and 10^6 points, and past 10^6 (the largest given as
// 10^7) the uniform samples, the ten lines, plain and 1e-6 wide, the strips and the sets of the
// look-ahead. Each runs
// in a process of its own; the table gives the processor time (user + system: the machine may
// be shared), the peak resident memory of the process and the triangle count, with the ratios
// of triang to qdelaunay, and triang's time over its time on the fastest uniform sample of the
// same n. triang's time is its call alone; qdelaunay's is the whole process, reading the points
// as text included (the run on 10 points shows its start), stopped after a limit of processor
// time (">" then shows the limit). The best of the runs counts. On the crowded sets the counts
// differ: qdelaunay drops the points that it finds nearly coplanar on the paraboloid beside the
// far ones (on ten lines of 100 points and a far point, 471 of the 1,000), and triangulates the
// rest.
//
// Usage: triang_delaunay [largest points (default 1000000)] [runs (default 1)] [qdelaunay program]
//                        [sets, by name, separated by commas (default all)]
//                        [qdelaunay's limit in processor seconds (default 60)]
#include "kalvot.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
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
    bool stopped = false; // at the limit of processor time
};

struct Points {
    std::vector<float> x, y;
};

enum Kind {
    Uniform,
    Uniform2,
    Uniform3,
    Uniform4,
    Uniform5,
    Clustered,
    Grid,
    ShuffledGrid,
    WideClusters,
    Circle,
    Parabola,
    EllipseArc,
    VerticalLine,
    Columns,
    LinesAndFarPoint,
    NarrowLines,
    Spiral,
    ThreeLines,
    SlopedLine,
    Diagonals,
    Sawtooth,
    Hyperbola,
    StripAlongX,
    StripAlongY,
    SlopedStrip,
    CloudBesideSegment,
    TwoLines,
    UniformThenStrip,
    StripThenUniform60,
    StripThenUniform50,
    StripAlongYThenUniform,
    ThinCross,
    CloudBesideSegment70,
    Kinds
};
const char* const kindNames[] = {
    "uniform",   "uniform2", "uniform3", "uniform4",   "uniform5", "clustered", "grid",
    "shuffled",  "clusters", "circle",   "parabola",   "ellipse",  "line",      "columns",
    "farpoint",  "narrow",   "spiral",   "threelines", "sloped",   "diagonals", "sawtooth",
    "hyperbola", "stripx",   "stripy",   "stripslope", "cloudseg", "twolines",  "unifstrip",
    "strip60",   "strip50",  "stripy60", "cross",      "cloud70"};
constexpr int uniformSamples = 5;

// The sets also made at more than a million points.
bool alsoLargest(int kind) {
    return kind < uniformSamples || kind == LinesAndFarPoint || kind == NarrowLines ||
           kind == StripAlongX || kind == StripAlongY || kind == SlopedStrip ||
           kind >= StripThenUniform60;
}

Points makePoints(Kind kind, long n) {
    Points p;
    p.x.reserve(static_cast<size_t>(n));
    p.y.reserve(static_cast<size_t>(n));
    // The uniform samples after the first from seeds of their own.
    const auto seed = static_cast<unsigned>(kind);
    const unsigned sample = kind < uniformSamples ? 1000u * seed : seed;
    std::mt19937 random(static_cast<unsigned>(n) + sample);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    switch (kind) {
    case Uniform:
    case Uniform2:
    case Uniform3:
    case Uniform4:
    case Uniform5:
        for (long i = 0; i < n; ++i) {
            p.x.push_back(unit(random));
            p.y.push_back(unit(random));
        }
        break;
    case Clustered: {
        // 100 clusters of normally spread points around random centres.
        std::normal_distribution<float> spread(0.0f, 0.01f);
        std::vector<float> cx(100), cy(100);
        for (int c = 0; c < 100; ++c) {
            cx[c] = unit(random);
            cy[c] = unit(random);
        }
        for (long i = 0; i < n; ++i) {
            p.x.push_back(cx[i % 100] + spread(random));
            p.y.push_back(cy[i % 100] + spread(random));
        }
        break;
    }
    case Grid:
    case ShuffledGrid: {
        // Integer points of a square of side ceil(sqrt(n)), the first n of them row by row, or
        // shuffled.
        const long side = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(n))));
        for (long i = 0; i < n; ++i) {
            p.x.push_back(static_cast<float>(i % side));
            p.y.push_back(static_cast<float>(i / side));
        }
        for (long k = n - 1; kind == ShuffledGrid && k > 0; --k) {
            const long other = static_cast<long>(random() % static_cast<unsigned long>(k + 1));
            std::swap(p.x[k], p.x[other]);
            std::swap(p.y[k], p.y[other]);
        }
        break;
    }
    case WideClusters: {
        // 1000 clusters of normally spread points (standard deviation 0.3) around centres
        // uniform in a square of side 100.
        std::uniform_real_distribution<float> centre(0.0f, 100.0f);
        std::normal_distribution<float> spread(0.0f, 0.3f);
        std::vector<float> cx(1000), cy(1000);
        for (int c = 0; c < 1000; ++c) {
            cx[c] = centre(random);
            cy[c] = centre(random);
        }
        for (long i = 0; i < n; ++i) {
            p.x.push_back(cx[i % 1000] + spread(random));
            p.y.push_back(cy[i % 1000] + spread(random));
        }
        break;
    }
    case Circle: {
        // Random angles; the points rounded to float lie on the circle within their rounding.
        std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
        for (long i = 0; i < n; ++i) {
            const double t = angle(random);
            p.x.push_back(static_cast<float>(std::cos(t)));
            p.y.push_back(static_cast<float>(std::sin(t)));
        }
        break;
    }
    case Parabola: {
        std::uniform_real_distribution<float> t(-1.0f, 1.0f);
        for (long i = 0; i < n; ++i) {
            const float s = t(random);
            p.x.push_back(s);
            p.y.push_back(s * s);
        }
        break;
    }
    case EllipseArc:
        // (3 cos t, sin t), t evenly from 0.05 to pi - 0.05.
        for (long i = 0; i < n; ++i) {
            const double t = 0.05 + (3.141592653589793 - 0.1) * static_cast<double>(i) /
                                        static_cast<double>(n - 1);
            p.x.push_back(static_cast<float>(3 * std::cos(t)));
            p.y.push_back(static_cast<float>(std::sin(t)));
        }
        break;
    case VerticalLine:
        // n - 1 points on the line x = 0.5 at random y, and (0.7, 0.5).
        for (long i = 0; i + 1 < n; ++i) {
            p.x.push_back(0.5f);
            p.y.push_back(unit(random));
        }
        p.x.push_back(0.7f);
        p.y.push_back(0.5f);
        break;
    case Columns: {
        // Columns at ceil(sqrt(n)) random x, each point on a random one at a random y; sorted
        // by x and then by y.
        std::vector<float> columns(
            static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(n)))));
        for (float& c : columns) c = unit(random);
        std::vector<std::pair<float, float>> points;
        for (long i = 0; i < n; ++i)
            points.push_back({columns[random() % columns.size()], unit(random)});
        std::sort(points.begin(), points.end());
        for (const auto& [x, y] : points) {
            p.x.push_back(x);
            p.y.push_back(y);
        }
        break;
    }
    case LinesAndFarPoint:
    case NarrowLines: {
        // Ten vertical lines x = k/9 at random y in [0, 1] (or all of it shrunk to a box 1e-6
        // wide) and one far point (1e5, 1e5) (or two, (1e3, 1e3) and (-1e3, 500)): the points
        // crowd into a small part of their box.
        const float size = kind == NarrowLines ? 1e-6f : 1.0f;
        const std::vector<std::pair<float, float>> far =
            kind == NarrowLines ? std::vector<std::pair<float, float>>{{1e3f, 1e3f}, {-1e3f, 500}}
                                : std::vector<std::pair<float, float>>{{1e5f, 1e5f}};
        for (long i = 0; i + static_cast<long>(far.size()) < n; ++i) {
            p.x.push_back(size * static_cast<float>(i % 10) / 9);
            p.y.push_back(size * unit(random));
        }
        for (const auto& [x, y] : far) {
            p.x.push_back(x);
            p.y.push_back(y);
        }
        break;
    }
    case Spiral:
        // A logarithmic spiral whose radius runs from 1e-20 to 1e10.
        for (long i = 0; i < n; ++i) {
            const double r =
                std::pow(10.0, -20 + 30.0 * static_cast<double>(i) / static_cast<double>(n));
            const double t = 0.1 * static_cast<double>(i);
            p.x.push_back(static_cast<float>(r * std::cos(t)));
            p.y.push_back(static_cast<float>(r * std::sin(t)));
        }
        break;
    case ThreeLines:
        // Three vertical lines x = 0, 1/2 and 1 at random y.
        for (long i = 0; i < n; ++i) {
            p.x.push_back(0.5f * static_cast<float>(i % 3));
            p.y.push_back(unit(random));
        }
        break;
    case SlopedLine:
        // y = 0.3x at random x in [0, 1], rounded to float (nearly collinear), and the far point
        // (1e5, 1e5).
        for (long i = 0; i + 1 < n; ++i) {
            const float t = unit(random);
            p.x.push_back(t);
            p.y.push_back(0.3f * t);
        }
        p.x.push_back(1e5f);
        p.y.push_back(1e5f);
        break;
    case Diagonals:
        // Ten diagonal lines of integer points y = x + 1000k, k from 0 to 9, x from 0 on.
        for (long i = 0; i < n; ++i) {
            p.x.push_back(static_cast<float>(i / 10));
            p.y.push_back(static_cast<float>(i / 10 + 1000 * (i % 10)));
        }
        break;
    case Sawtooth:
        // A sawtooth of 100 teeth at random x in [0, 1]: y = 100x - floor(100x).
        for (long i = 0; i < n; ++i) {
            const float t = unit(random);
            p.x.push_back(t);
            p.y.push_back(100 * t - std::floor(100 * t));
        }
        break;
    case Hyperbola: {
        // Both branches of y = 1/x, |x| from e^-5 to e^5 at random on a logarithmic scale.
        std::uniform_real_distribution<double> exponent(-5.0, 5.0);
        for (long i = 0; i < n; ++i) {
            const double t = (i % 2 == 0 ? 1 : -1) * std::exp(exponent(random));
            p.x.push_back(static_cast<float>(t));
            p.y.push_back(static_cast<float>(1 / t));
        }
        break;
    }
    case StripAlongX:
    case StripAlongY:
    case SlopedStrip:
        // Uniform in a strip 1e-6 wide, along x from 0 to 1 at y from 0 (turned: along y), or
        // from y = 0.3x up; and the far points of the narrow lines (turned with the strip).
        for (long i = 0; i + 2 < n; ++i) {
            const float along = unit(random), across = 1e-6f * unit(random);
            p.x.push_back(kind == StripAlongY ? across : along);
            p.y.push_back(kind == StripAlongY   ? along
                          : kind == SlopedStrip ? 0.3f * along + across
                                                : across);
        }
        for (const auto& [x, y] : {std::pair{1e3f, 1e3f}, std::pair{-1e3f, 500.0f}}) {
            p.x.push_back(kind == StripAlongY ? y : x);
            p.y.push_back(kind == StripAlongY ? x : y);
        }
        break;
    case CloudBesideSegment:
        // Half the points uniform in [0, 0.01] x [0, 1], half on x in [1, 1 + 1e-7] at random y.
        for (long i = 0; i < n; ++i) {
            p.x.push_back(i % 2 == 0 ? 0.01f * unit(random) : 1 + 1e-7f * unit(random));
            p.y.push_back(unit(random));
        }
        break;
    case TwoLines: {
        // The vertical lines x = 0.5 and the next float but one, at random y.
        const float next = std::nextafter(std::nextafter(0.5f, 1.0f), 1.0f);
        for (long i = 0; i < n; ++i) {
            p.x.push_back(i % 2 == 0 ? 0.5f : next);
            p.y.push_back(unit(random));
        }
        break;
    }
    case UniformThenStrip:
        // Half the points uniform in [0, 0.4] x [0, 1], half in a strip 1e-6 wide at y = 0.5
        // along x over (0.4, 1].
        for (long i = 0; i < n; ++i) {
            if (i % 2 == 0) {
                p.x.push_back(0.4f * unit(random));
                p.y.push_back(unit(random));
            } else {
                p.x.push_back(1 - 0.6f * unit(random));
                p.y.push_back(0.5f + 1e-6f * unit(random));
            }
        }
        break;
    case StripThenUniform60:
    case StripThenUniform50: {
        // The first 60% (50%) of the points in a strip 1e-6 wide at y = 0.5 along x over that
        // part of [0, 1], the rest uniform beside it over the rest.
        const float part = kind == StripThenUniform60 ? 0.6f : 0.5f;
        const auto inStrip = static_cast<long>(static_cast<double>(part) * static_cast<double>(n));
        for (long i = 0; i < n; ++i) {
            const float a = unit(random), b = unit(random);
            p.x.push_back(i < inStrip ? part * a : part + (1 - part) * a);
            p.y.push_back(i < inStrip ? 0.5f + 1e-6f * b : b);
        }
        break;
    }
    case StripAlongYThenUniform:
        // The first 60% of the points in a strip 1e-6 wide along y at x from 0, the rest uniform
        // in [1e-3, 1 + 1e-3] x [0, 1].
        for (long i = 0; i < n; ++i) {
            const float a = unit(random), b = unit(random);
            p.x.push_back(10 * i < 6 * n ? 1e-6f * a : 1e-3f + a);
            p.y.push_back(b);
        }
        break;
    case ThinCross:
        // Half the points in a strip 1e-6 wide along x at y = 0.5, half along y at x = 0.5.
        for (long i = 0; i < n; ++i) {
            const float a = unit(random), b = unit(random);
            p.x.push_back(i % 2 == 0 ? a : 0.5f + 1e-6f * a);
            p.y.push_back(i % 2 == 0 ? 0.5f + 1e-6f * b : b);
        }
        break;
    case CloudBesideSegment70:
        // The first 70% of the points uniform in [0, 0.01] x [0, 1], the rest on x in
        // [1, 1 + 1e-7] at random y.
        for (long i = 0; i < n; ++i) {
            const float a = unit(random), b = unit(random);
            p.x.push_back(10 * i < 7 * n ? 0.01f * a : 1 + 1e-7f * a);
            p.y.push_back(b);
        }
        break;
    case Kinds:
        break;
    }
    return p;
}

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
}

// triang in a child process: its processor time and triangle count come back through a pipe,
// its peak memory from wait4.
Run runTriang(const Points& p) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const int n = static_cast<int>(p.x.size());
        std::vector<float> xs(p.x), ys(p.y);
        xs.resize(p.x.size() + 3);
        ys.resize(p.y.size() + 3);
        const int nmax = 2 * n + 1;
        std::vector<int> i1(nmax), i2(nmax), i3(nmax);
        const double start = processSeconds();
        const int count = triang(xs.data(), ys.data(), n, i1.data(), i2.data(), i3.data(), nmax);
        const double result[2] = {processSeconds() - start, static_cast<double>(count)};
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

// qdelaunay Qt i over the points file: the whole process's processor time and peak memory, and
// the count on the first line of its output.
Run runQdelaunay(const std::string& program, const std::string& points, const std::string& out,
                 long limit) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit cpu{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit) + 1};
        setrlimit(RLIMIT_CPU, &cpu);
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
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return {static_cast<double>(limit), usage.ru_maxrss, -1, true};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    Run run{seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss, -1};
    if (std::FILE* f = std::fopen(out.c_str(), "r")) {
        if (std::fscanf(f, "%ld", &run.triangles) != 1) run.triangles = -1;
        std::fclose(f);
    }
    return run;
}

void writePoints(const std::string& path, const Points& p) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "2\n%zu\n", p.x.size());
    for (size_t i = 0; i < p.x.size(); ++i) std::fprintf(f, "%.9g %.9g\n", p.x[i], p.y[i]);
    std::fclose(f);
}

Run best(Run a, const Run& b) {
    a.stopped = b.seconds <= a.seconds ? b.stopped : a.stopped;
    a.seconds = std::min(a.seconds, b.seconds);
    a.peakKib = std::max(a.peakKib, b.peakKib);
    if (b.triangles >= 0) a.triangles = b.triangles;
    return a;
}

struct Row {
    int kind;
    long n;
    Run ours, theirs;
};

void print(const Row& row, double uniformSeconds) {
    const Run& ours = row.ours;
    const Run& theirs = row.theirs;
    const bool equal = ours.triangles >= 0 && ours.triangles == theirs.triangles;
    char qhull[16];
    if (theirs.stopped)
        std::snprintf(qhull, sizeof qhull, "> %.0f", theirs.seconds);
    else if (theirs.seconds < 1e300)
        std::snprintf(qhull, sizeof qhull, "%.4f", theirs.seconds);
    else
        std::snprintf(qhull, sizeof qhull, "failed");
    std::printf("%-10s %8ld | %10.4f %10s %6.2f | %10ld %10ld %6.2f | %9.2f | %ld %s\n",
                kindNames[row.kind], row.n, ours.seconds, qhull, ours.seconds / theirs.seconds,
                ours.peakKib, theirs.peakKib,
                static_cast<double>(ours.peakKib) / static_cast<double>(theirs.peakKib),
                ours.seconds / uniformSeconds, ours.triangles,
                equal            ? "equal"
                : theirs.stopped ? "(qdelaunay stopped)"
                                 : "DIFFERENT");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const long largest = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 1;
    const std::string qdelaunay = argc > 3 ? argv[3] : "qdelaunay";
    std::string chosen; // ",name,name,"
    if (argc > 4) {
        chosen = ",";
        chosen.append(argv[4]).append(",");
    }
    const long limit = argc > 5 ? std::strtol(argv[5], nullptr, 10) : 60;
    if (largest < 10 || runs < 1 || limit < 1) {
        std::fprintf(stderr,
                     "usage: %s [largest points >= 10] [runs >= 1] [qdelaunay] [sets] "
                     "[qdelaunay's limit in seconds >= 1]\n",
                     argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kalvot_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string points = (dir / "points.txt").string();
    const std::string out = (dir / "out.txt").string();

    std::vector<long> sizes{10};
    for (long n = 10000; n <= largest; n *= 10) sizes.push_back(n);
    std::printf("%-10s %8s | %10s %10s %6s | %10s %10s %6s | %9s | %s\n", "points", "n", "triang s",
                "qhull s", "time", "triang KiB", "qhull KiB", "memory", "/ uniform", "triangles");
    bool same = true;
    for (const long n : sizes) {
        // The uniform samples are run first; each set's time is given over the fastest of them.
        double uniformSeconds = 0;
        std::vector<Row> uniformRows;
        // The uniform samples chosen, each over the fastest, once all of them have run.
        const auto printUniform = [&] {
            for (const Row& u : uniformRows) print(u, uniformSeconds);
            uniformRows.clear();
        };
        for (int kind = Uniform; kind < Kinds; ++kind) {
            if (n == 10 && kind != Uniform) continue;
            if (n > 1000000 && !alsoLargest(kind)) continue;
            std::string name = ",";
            name.append(kindNames[kind]).append(",");
            if (!chosen.empty() && chosen.find(name) == std::string::npos) continue;
            const Points p = makePoints(static_cast<Kind>(kind), n);
            writePoints(points, p);
            Row row{kind, n, {}, {}};
            for (int r = 0; r < runs; ++r) {
                row.ours = best(row.ours, runTriang(p));
                row.theirs = best(row.theirs, runQdelaunay(qdelaunay, points, out, limit));
            }
            same =
                same && ((row.ours.triangles >= 0 && row.ours.triangles == row.theirs.triangles) ||
                         row.theirs.stopped);
            if (kind < uniformSamples) {
                if (uniformSeconds == 0 || row.ours.seconds < uniformSeconds)
                    uniformSeconds = row.ours.seconds;
                uniformRows.push_back(row);
                continue;
            }
            printUniform();
            print(row, uniformSeconds);
        }
        printUniform();
    }
    std::printf("\ntime and memory: triang / qdelaunay (processor seconds, peak resident KiB)\n");
    fs::remove_all(dir);
    return same ? 0 : 1;
}
