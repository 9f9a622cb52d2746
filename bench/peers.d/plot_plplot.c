/* The benchmark plot written through PLplot's C API, for comparison with KALVOT's own program
 * (bench/plot_formats.c). Mode "plot": a frame with ticks, numeric labels, axis names and a
 * title around one curve of n points. Mode "line": the bare polyline of the same n points
 * across the page, nothing else. The data are y = sin(x) + 0.1 sin(40 x) at n evenly spaced
 * x in [0, 10], made before the clock starts. Prints "draw_seconds S": the time from the
 * opening of the plot to the closing of the file.
 *
 * Usage: plot_plplot plot|line FORMAT N OUTFILE [DEVICE]
 * FORMAT is ps, eps, pdf, svg, png, ppm, bmp or tif; DEVICE is a PLplot device name, by default
 * psc, epscairo, pdf, svg, pngcairo, ppmqt, bmpqt and tiffqt. The Qt devices draw without a
 * display: QT_QPA_PLATFORM is set to "offscreen" unless it is set already. */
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
    static const char* const devices[][2] = {
        {"ps", "psc"},       {"eps", "epscairo"}, {"pdf", "pdf"},   {"svg", "svg"},
        {"png", "pngcairo"}, {"ppm", "ppmqt"},    {"bmp", "bmpqt"}, {"tif", "tiffqt"},
    };
    for (size_t i = 0; i < sizeof devices / sizeof devices[0]; ++i)
        if (strcmp(format, devices[i][0]) == 0) return devices[i][1];
    return NULL;
}

/* The raster formats: their page is given in pixels. */
static int isRaster(const char* format) {
    return strcmp(format, "png") == 0 || strcmp(format, "ppm") == 0 || strcmp(format, "bmp") == 0 ||
           strcmp(format, "tif") == 0;
}

int main(int argc, char** argv) {
    if (argc < 5 || argc > 6 || (strcmp(argv[1], "plot") != 0 && strcmp(argv[1], "line") != 0)) {
        fprintf(stderr, "usage: %s plot|line ps|eps|pdf|svg|png|ppm|bmp|tif N OUTFILE [DEVICE]\n",
                argv[0]);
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

    const size_t length = strlen(device);
    if (length > 2 && strcmp(device + length - 2, "qt") == 0)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);

    const double start = now();
    plsdev(device);
    plsfnam(argv[4]);
    /* A4 landscape: 842 x 595 points on the vector devices; on the raster ones 853 x 603
     * pixels, the raster KALVOT's image files give that page. */
    if (isRaster(argv[2]))
        plspage(0.0, 0.0, 853, 603, 0, 0);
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
