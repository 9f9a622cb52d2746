/* The benchmark plot written through PLplot's C API, for comparison with KALVOT's own program
 * (bench/plot_formats.c). Mode "plot": a frame with ticks, numeric labels, axis names and a
 * title around one curve of n points. Mode "line": the bare polyline of the same n points
 * across the page, nothing else. The data are y = sin(x) + 0.1 sin(40 x) at n evenly spaced
 * x in [0, 10], made before the clock starts. Prints "draw_seconds S": the time from the
 * opening of the plot to the closing of the file.
 *
 * Usage: plot_plplot plot|line ps|png|pdf|svg N OUTFILE [DEVICE]
 * DEVICE is a PLplot device name; by default psc, pngcairo, pdf and svg. */
#define _POSIX_C_SOURCE 200809L
#include <plplot.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static const char* defaultDevice(const char* format) {
    if (strcmp(format, "ps") == 0) return "psc";
    if (strcmp(format, "png") == 0) return "pngcairo";
    if (strcmp(format, "pdf") == 0) return "pdf";
    if (strcmp(format, "svg") == 0) return "svg";
    return NULL;
}

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6 || (strcmp(argv[1], "plot") != 0 && strcmp(argv[1], "line") != 0)) {
        fprintf(stderr, "usage: %s plot|line ps|png|pdf|svg N OUTFILE [DEVICE]\n", argv[0]);
        return 2;
    }
    const int framed = strcmp(argv[1], "plot") == 0;
    const char* device = argc == 6 ? argv[5] : defaultDevice(argv[2]);
    const long n = strtol(argv[3], NULL, 10);
    if (device == NULL || n < 2) {
        fprintf(stderr, "%s: unknown format %s or fewer than 2 points\n", argv[0], argv[2]);
        return 2;
    }

    double* x = malloc((size_t)n * sizeof *x);
    double* y = malloc((size_t)n * sizeof *y);
    if (x == NULL || y == NULL) return 1;
    for (long i = 0; i < n; ++i) {
        x[i] = 10.0 * (double)i / (double)(n - 1);
        y[i] = sin(x[i]) + 0.1 * sin(40.0 * x[i]);
    }

    const double start = now();
    plsdev(device);
    plsfnam(argv[4]);
    /* A4 landscape: 842 x 595 points on the vector devices, 1123 x 794 pixels on PNG. */
    if (strcmp(argv[2], "png") == 0)
        plspage(0.0, 0.0, 1123, 794, 0, 0);
    else
        plspage(0.0, 0.0, 842, 595, 0, 0);
    plscolbg(255, 255, 255);
    plscol0(1, 0, 0, 0);   /* frame, labels and title: black */
    plscol0(2, 0, 0, 255); /* the curve: blue */
    plinit();
    if (framed) {
        plcol0(1);
        plenv(0.0, 10.0, -1.3, 1.3, 0, 0);
        pllab("x", "y = f(x)", "Benchmark curve");
    } else {
        pladv(0);
        plvpor(0.0, 1.0, 0.0, 1.0);
        plwind(0.0, 10.0, -1.3, 1.3);
    }
    plcol0(2);
    plline((PLINT)n, x, y);
    plend();
    printf("draw_seconds %.6f\n", now() - start);

    free(x);
    free(y);
    return 0;
}
