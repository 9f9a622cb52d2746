/* A line plot: a damped oscillation in an axis system, with a title and a note. */
#include <kalvot.h>
#include <math.h>

int main(void) {
    enum { n = 300 };
    float x[n], y[n];
    for (int i = 0; i < n; ++i) {
        x[i] = 10.0f * (float)i / (n - 1);
        y[i] = expf(-0.3f * x[i]) * cosf(3.0f * x[i]);
    }

    metafl("PS"); /* the plot goes to kalvot.ps */
    dorude();
    height(50);
    messag("A damped oscillation", 1000, 200);

    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.0f, 1.0f, -1.0f, 0.5f);
    color("BLUE");
    curve(x, y, n);
    color("FORE");
    height(30);
    messag("y = exp(-0.3 x) cos(3 x)", 1750, 450);
    endgrf();
    kalfin();
    return 0;
}
