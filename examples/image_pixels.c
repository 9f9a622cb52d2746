/* Pixels in and out of a plot. A GIF plot (kalvot.gif, or the next free name when that is
   taken) gets a band of the rainbow colour table written pixel by pixel in image mode (imgini,
   wpixls, imgfin) under its title; ldimg then loads that file back into arrays of red, green and
   blue values, and a second plot, in the format named on the command line ("PNG" by default,
   kalvot.png), shows the three components along the band's middle row as curves. */
#define _POSIX_C_SOURCE 200809L /* lstat */
#include <kalvot.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

enum { bandWidth = 512, bandHeight = 60, bandX = 40, bandY = 200 };

/* The name the next plot in a file of this extension is written to, chosen as the library
   chooses it: kalvot.<extension>, or when anything has that name (a file, a folder, a link, even
   one to a missing file), the first free one of kalvot_1 to kalvot_9, kalvo_10 and so on (a
   numbered name is kept to eight characters before the extension). */
static void nextPlotName(const char* extension, char name[16]) {
    struct stat status;
    snprintf(name, 16, "kalvot.%s", extension);
    for (int n = 1, digits = 1; n < 10000 && lstat(name, &status) == 0; ++n) {
        if (n == 10 || n == 100 || n == 1000) ++digits;
        snprintf(name, 16, "%.*s_%d.%s", 7 - digits, "kalvot", n, extension);
    }
}

/* Says which picture could not be read back, and fails. */
static int cannotRead(const char* picture) {
    fprintf(stderr, "image_pixels: %s cannot be read back as the band's picture\n", picture);
    return 1;
}

static int writeBandPlot(void) {
    static unsigned char band[bandHeight][bandWidth];
    for (int y = 0; y < bandHeight; ++y)
        for (int x = 0; x < bandWidth; ++x) band[y][x] = (unsigned char)(x / 2); /* index 0..255 */
    metafl("GIF");
    dorude();
    height(40);
    messag("The rainbow colour table, pixel by pixel", 100, 100);
    imgini();
    wpixls(&band[0][0], bandX, bandY, bandWidth, bandHeight);
    imgfin();
    kalfin();
    return 0;
}

int main(int argc, char** argv) {
    const char* format = argc > 1 ? argv[1] : "PNG";
    char picture[16];
    nextPlotName("gif", picture);
    writeBandPlot();

    /* The size query first, then the three planes: red, green, blue of every pixel. */
    const int needed = ldimg(picture, NULL, 0, 0);
    if (needed == 0) return cannotRead(picture);
    short* planes = malloc((size_t)needed * sizeof *planes);
    if (planes == NULL || ldimg(picture, planes, needed, 0) != needed) return cannotRead(picture);
    const int pixels = needed / 3;
    /* The page's width in pixels stands in the GIF file's screen descriptor (bytes 6 and 7). */
    FILE* gif = fopen(picture, "rb");
    unsigned char header[8] = {0};
    if (gif == NULL || fread(header, 1, 8, gif) != 8) return cannotRead(picture);
    fclose(gif);
    const int width = header[6] | header[7] << 8;
    if (width < bandX + bandWidth || pixels / width <= bandY + bandHeight)
        return cannotRead(picture);

    enum { n = bandWidth };
    float x[n], red[n], green[n], blue[n];
    const int row = bandY + bandHeight / 2;
    for (int i = 0; i < n; ++i) {
        x[i] = (float)i / 2.0f;
        red[i] = planes[row * width + bandX + i];
        green[i] = planes[pixels + row * width + bandX + i];
        blue[i] = planes[2 * pixels + row * width + bandX + i];
    }
    printf("%s: %d pixels, %d values loaded\n", picture, pixels, needed);

    metafl(format);
    dorude();
    pagera();
    height(40);
    char title[64];
    snprintf(title, sizeof title, "Red, green and blue along the band of %s", picture);
    messag(title, 500, 150);
    graf(0.0f, 256.0f, 0.0f, 32.0f, 0.0f, 256.0f, 0.0f, 64.0f);
    color("RED");
    curve(x, red, n);
    color("GREEN");
    curve(x, green, n);
    color("BLUE");
    curve(x, blue, n);
    color("FORE");
    messag("colour index", 1300, 1930);
    endgrf();
    kalfin();
    free(planes);
    return 0;
}
