/* KALVOT's side of the plot-format benchmark (bench/plot_formats.py): the plot that the peer
 * programs of bench/peers.d write, made through kalvot.h alone. Mode "plot": an axis system
 * with ticks, numeric labels, axis names and a title around one curve of n points. Mode
 * "line": the bare polyline of the same n points across the page. The data are
 * y = sin(x) + 0.1 sin(40 x) at n evenly spaced x in [0, 10], made before the clock starts.
 * Prints "draw_seconds S": the time from the choice of the format to the closed plot file.
 *
 * Usage: plot_formats plot|line FORMAT N OUTFILE
 * FORMAT is one of ps, eps, pdf, svg, png, ppm, bmp, gif, tif, cgm, wmf, hpgl, gksm (KALVOT's
 * own metafile) and java (a Java applet's source).
 *
 * The build compiles each mode only when kalvot.h declares the routines it calls (the checks
 * in bench/CMakeLists.txt: KALVOT_PLOT_ROUTINES for both modes, KALVOT_LINE_ROUTINES for the
 * polyline alone); before that the program says "not built yet" and exits with status 77,
 * which the runner shows in its table. */
#define _POSIX_C_SOURCE 200809L
#include "kalvot.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { notBuiltYet = 77 };

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Each format: the runner's name of it, the keyword of metafl that chooses its device and the
 * plot file that device writes. */
struct Format {
    const char* name;
    const char* keyword;
    const char* made;
};

static const struct Format formats[] = {
    {"ps", "PS", "kalvot.ps"},      {"eps", "EPS", "kalvot.eps"},    {"pdf", "PDF", "kalvot.pdf"},
    {"svg", "SVG", "kalvot.svg"},   {"png", "PNG", "kalvot.png"},    {"ppm", "PPM", "kalvot.ppm"},
    {"bmp", "BMP", "kalvot.bmp"},   {"gif", "GIF", "kalvot.gif"},    {"tif", "TIFF", "kalvot.tif"},
    {"cgm", "CGM", "kalvot.cgm"},   {"wmf", "WMF", "kalvot.wmf"},    {"hpgl", "HPGL", "kalvot.hpg"},
    {"gksm", "GKSM", "kalvot.met"}, {"java", "JAVA", "kalvot.java"},
};

static const struct Format* findFormat(const char* name) {
    for (size_t i = 0; i < sizeof formats / sizeof formats[0]; ++i)
        if (strcmp(formats[i].name, name) == 0) return &formats[i];
    return NULL;
}

#if defined(KALVOT_PLOT_ROUTINES) || defined(KALVOT_LINE_ROUTINES)
/* The plot file is the one the device names in the working directory; it is renamed to the name
 * the runner asked for once it is closed. */
static int writePlot(int framed, const struct Format* format, long n, const float* x,
                     const float* y, const char* out) {
    metafl(format->keyword);
    dorude();
    if (framed) {
#ifdef KALVOT_PLOT_ROUTINES
        graf(0.0f, 10.0f, 0.0f, 2.0f, -1.3f, 1.3f, -1.0f, 0.5f);
        messag("Benchmark curve", 1300, 250);
        messag("x", 1470, 2000);
        messag("y = f(x)", 100, 1080);
        curve(x, y, (int)n);
#endif
    } else {
        /* Across the whole A4 landscape page of 2969 x 2099 plot units. */
        xmove(x[0] * 296.9f, (1.3f - y[0]) * 2099.0f / 2.6f);
        for (long i = 1; i < n; ++i) xdraw(x[i] * 296.9f, (1.3f - y[i]) * 2099.0f / 2.6f);
    }
    kalfin();
    return rename(format->made, out) == 0 ? 0 : 1;
}
#endif

int main(int argc, char** argv) {
    const struct Format* format = argc == 5 ? findFormat(argv[2]) : NULL;
    if (format == NULL || (strcmp(argv[1], "plot") != 0 && strcmp(argv[1], "line") != 0)) {
        fprintf(stderr,
                "usage: %s plot|line ps|eps|pdf|svg|png|ppm|bmp|gif|tif|cgm|wmf|hpgl|gksm|java N "
                "OUTFILE\n",
                argv[0]);
        return 2;
    }
    const long n = strtol(argv[3], NULL, 10);
    if (n < 2) {
        fprintf(stderr, "%s: at least 2 points\n", argv[0]);
        return 2;
    }
    float* x = malloc((size_t)n * sizeof *x);
    float* y = malloc((size_t)n * sizeof *y);
    if (x == NULL || y == NULL) return 1;
    for (long i = 0; i < n; ++i) {
        const double xi = 10.0 * (double)i / (double)(n - 1);
        x[i] = (float)xi;
        y[i] = (float)(sin(xi) + 0.1 * sin(40.0 * xi));
    }

    const int framed = strcmp(argv[1], "plot") == 0;
    const double start = now();
#if defined(KALVOT_PLOT_ROUTINES)
    const int status = writePlot(framed, format, n, x, y, argv[4]);
#elif defined(KALVOT_LINE_ROUTINES)
    const int status = framed ? notBuiltYet : writePlot(0, format, n, x, y, argv[4]);
    if (framed)
        fprintf(stderr,
                "%s: not built yet: kalvot.h does not declare the plotting routines "
                "(graf, messag, curve)\n",
                argv[0]);
#else
    const int status = notBuiltYet;
    fprintf(stderr,
            "%s: not built yet: kalvot.h does not declare the plotting routines "
            "(metafl, dorude, graf, messag, curve, xmove, xdraw, kalfin)\n",
            argv[0]);
#endif
    if (status == 0) printf("draw_seconds %.6f\n", now() - start);
    free(x);
    free(y);
    return status;
}
