/* A picture file put into a plot. The first plot draws measurements as a GIF picture
   (kalvot.gif, or the next free name when that is taken); the second, a PostScript page, puts
   that picture into the page with incfil, where it fills the page as it filled its own, and
   draws the model the measurements follow over it in the same axis system: the thin vector
   curve runs through the thick curve of pixels. */
#define _POSIX_C_SOURCE 200809L /* lstat */
#include <kalvot.h>
#include <math.h>
#include <stdio.h>
#include <sys/stat.h>

enum { n = 41 };

static float model(float t) {
    return 8.0f * expf(-0.35f * t) + 1.0f;
}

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

static void axisSystem(void) {
    graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);
}

int main(void) {
    float t[n], measured[n], modelled[n];
    for (int i = 0; i < n; ++i) {
        t[i] = 0.25f * (float)i;
        measured[i] = model(t[i]) + 0.4f * sinf(7.0f * t[i]); /* the model and a disturbance */
        modelled[i] = model(t[i]);
    }

    char picture[16];
    nextPlotName("gif", picture);
    metafl("GIF"); /* the measurements as a picture of pixels */
    dorude();
    setvlt("RRAI"); /* the rainbow colours reversed: a white page, black lines */
    height(40);
    messag("Measurements, a GIF picture", 500, 150);
    axisSystem();
    color("BLUE");
    linwid(8);
    curve(t, measured, n);
    color("FORE");
    endgrf();
    kalfin();

    metafl("PS"); /* the page that takes the picture in */
    dorude();
    incfil(picture);
    height(40);
    color("RED");
    messag("and the model, drawn over it", 1620, 150);
    axisSystem();
    linwid(3);
    curve(t, modelled, n);
    color("FORE");
    endgrf();
    kalfin();
    return 0;
}
