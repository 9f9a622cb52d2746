/* A PostScript plot written by a C program through the public header alone, with every line
   routine: the page frame, the eight line styles by name and by number, a pattern of its own,
   three widths with a miter limit, and absolute moves and draws. */
#include "kalvot.h"

int main(void) {
    void (*const styles[8])(void) = {solid, dot, dash, chndsh, chndot, dashm, dotl, dashl};
    const int pattern[4] = {40, 10, 5, 10};
    metafl("PS");
    dorude();
    pagera();
    for (int n = 0; n < 8; ++n) {
        styles[n]();
        line(200, 200 + 50 * n, 1400, 200 + 50 * n);
        lintyp(n);
        line(1600, 200 + 50 * n, 2800, 200 + 50 * n);
    }
    myline(pattern, 4);
    line(200, 700, 2800, 700);
    solid();
    lnmlt(1.0f);
    for (int w = 1; w <= 3; ++w) {
        linwid(10 * w - 9);
        xmove(200.0f, 900.0f + 300.0f * (float)w);
        xdraw(1400.0f, 800.0f + 300.0f * (float)w);
        xdraw(2600.0f, 900.0f + 300.0f * (float)w);
    }
    kalfin();
    return 0;
}
