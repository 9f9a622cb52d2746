/* A PostScript plot written by a C program through the public header alone, with the routines
   of filled areas and shielding: an area, a line across a shielded rectangle and a turned one,
   the line whole again after the regions are removed, and shielding switched by class. */
#include "kalvot.h"

int main(void) {
    const int x[5] = {200, 800, 800, 500, 200};
    const int y[5] = {200, 200, 600, 400, 600};
    metafl("PS");
    dorude();
    areaf(x, y, 5);
    shlrec(1000, 200, 400, 300);
    shlrct(1600, 200, 400, 300, 30.0f);
    line(900, 350, 2800, 350);
    shlres(2);
    line(900, 700, 2800, 700);
    shield("SYMB", "ON");
    shield("SYMB", "RESE");
    kalfin();
    return 0;
}
