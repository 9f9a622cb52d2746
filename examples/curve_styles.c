/* Several curves in one axis system, each in its own colour, line style and width, with a
   legend of short lines and their texts beside it. */
#include <kalvot.h>
#include <math.h>

int main(void) {
    enum { n = 200, curves = 4 };
    static const char* const colours[curves] = {"RED", "GREE", "BLUE", "MAGE"};
    static const char* const texts[curves] = {"sin(x)", "sin(x + 1)", "sin(x + 2)", "sin(x + 3)"};
    static const int styles[curves] = {0, 5, 3, 7}; /* solid, dash, chain dash, long dash */
    static const int widths[curves] = {1, 2, 4, 6};
    float x[n], y[n];

    metafl("PS");
    dorude();
    height(50);
    messag("Colours, line styles and widths", 850, 200);
    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.5f, 1.5f, -1.5f, 0.5f);
    height(30);
    for (int k = 0; k < curves; ++k) {
        for (int i = 0; i < n; ++i) {
            x[i] = 10.0f * (float)i / (n - 1);
            y[i] = sinf(x[i] + (float)k);
        }
        color(colours[k]);
        lintyp(styles[k]);
        linwid(widths[k]);
        curve(x, y, n);
        /* The legend: a line in the curve's style, then its text. */
        line(2510, 450 + 70 * k, 2620, 450 + 70 * k);
        linwid(1);
        solid();
        color("FORE");
        messag(texts[k], 2645, 435 + 70 * k);
    }
    endgrf();
    kalfin();
    return 0;
}
