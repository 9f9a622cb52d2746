/* A 3-D axis system with a plane in space: a 2-D axis system and a curve drawn on the back
   wall of the box, seen in perspective. */
#include <kalvot.h>
#include <math.h>

int main(void) {
    enum { n = 200 };
    float x[n], y[n];
    for (int i = 0; i < n; ++i) {
        x[i] = 360.0f * (float)i / (n - 1);
        y[i] = sinf(x[i] * 3.14159265f / 180.0f);
    }

    metafl("PS"); /* the plot goes to kalvot.ps */
    dorude();
    height(40);
    messag("A sine wave on the back wall of a 3-D box", 700, 200);

    graf3d(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);

    /* The wall y = +1 of the box (box coordinates run from -1 to 1): lower left, lower right
       and upper right corner of the 2-D axis area. */
    grfini(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
    graf(0.0f, 360.0f, 0.0f, 90.0f, -1.0f, 1.0f, -1.0f, 0.5f);
    color("RED");
    curve(x, y, n);
    color("FORE");
    endgrf();
    grffin();

    kalfin();
    return 0;
}
