/* A plot in a graphics window: a damped oscillation and its envelope in an axis system, with a
   title. kalfin keeps the window on the screen until the right mouse button is clicked in it.
   A device keyword on the command line sends the plot elsewhere ("PS" writes kalvot.ps). */
#include <kalvot.h>
#include <math.h>

int main(int argc, char** argv) {
    enum { n = 200 };
    float x[n], y[n], envelope[n];
    for (int i = 0; i < n; ++i) {
        x[i] = 10.0f * (float)i / (n - 1);
        envelope[i] = expf(-0.25f * x[i]);
        y[i] = envelope[i] * sinf(4.0f * x[i]);
    }

    metafl(argc > 1 ? argv[1] : "XWIN");
    dorude();
    height(50);
    messag("A plot in a window", 900, 200);

    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.0f, 1.0f, -1.0f, 0.5f);
    color("RED");
    linwid(4);
    curve(x, y, n);
    color("BLUE");
    linwid(1);
    curve(x, envelope, n);
    color("FORE");
    endgrf();
    kalfin();
    return 0;
}
