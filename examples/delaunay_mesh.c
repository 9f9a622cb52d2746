/* A Delaunay mesh: triang joins scattered points into triangles whose circumcircles hold no
   other point. Here the points are measuring stations scattered over a field, and each
   triangle is drawn as a closed curve in an axis system. */
#include <kalvot.h>
#include <stdio.h>

int main(void) {
    enum { n = 60, nmax = 2 * n + 1 };
    float x[n], y[n], cornerX[4], cornerY[4];
    int i1[nmax], i2[nmax], i3[nmax];

    /* The stations: a reproducible scatter from a small random number generator. */
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        x[i] = 10.0f * (float)(seed >> 16 & 0x7FFF) / 32767.0f;
        seed = seed * 1103515245u + 12345u;
        y[i] = 6.0f * (float)(seed >> 16 & 0x7FFF) / 32767.0f;
    }
    const int triangles = triang(x, y, n, i1, i2, i3, nmax);
    printf("%d stations, %d triangles\n", n, triangles);

    metafl("PS");
    dorude();
    height(50);
    messag("A Delaunay mesh of 60 scattered stations", 700, 150);
    graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 6.0f, 0.0f, 1.0f);
    color("BLUE");
    for (int k = 0; k < triangles; ++k) {
        const int corner[4] = {i1[k], i2[k], i3[k], i1[k]}; /* 1-based point numbers */
        for (int j = 0; j < 4; ++j) {
            cornerX[j] = x[corner[j] - 1];
            cornerY[j] = y[corner[j] - 1];
        }
        curve(cornerX, cornerY, 4);
    }
    color("FORE");
    endgrf();
    kalfin();
    return 0;
}
