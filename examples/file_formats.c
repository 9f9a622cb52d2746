/* One plot written to the file format named on the command line: "CGM" (kalvot.cgm, the
   default), "WMF" (kalvot.wmf), "PNG" (kalvot.png) or "PS" (kalvot.ps). An axis system with a
   curve that leaves it and is clipped at its frame, a filled area and texts; on WMF the title is
   set in a font of the window system. */
#include <kalvot.h>
#include <math.h>
#include <string.h>

int main(int argc, char** argv) {
    const char* format = argc > 1 ? argv[1] : "CGM";
    enum { n = 121 };
    float x[n], y[n];
    for (int i = 0; i < n; ++i) {
        x[i] = 0.05f * (float)i;
        y[i] = 1.25f * sinf(2.0f * x[i]) * expf(-0.15f * x[i]); /* above 1 at its first peak */
    }
    const int area_x[] = {2600, 2900, 2900, 2750, 2600};
    const int area_y[] = {800, 800, 550, 400, 550};

    metafl(format);
    dorude();
    pagera();
    height(50);
    if (strcmp(format, "WMF") == 0) winfnt("Times New Roman");
    messag("One plot in every file format", 700, 150);

    kalalf();
    graf(0.0f, 6.0f, 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.5f);
    color("RED");
    linwid(5);
    curve(x, y, n); /* clipped where it passes 1; the points beyond are listed */
    linwid(1);
    color("BLUE");
    areaf(area_x, area_y, 5);
    color("FORE");
    height(30);
    messag("time", 1400, 1930);
    endgrf();
    kalfin();
    return 0;
}
