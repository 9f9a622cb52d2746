/* A cylindrical map: the world on Mercator's projection (projct "MERC"), which keeps angles
   true, so a course of constant compass bearing (a rhumb line) is a straight line on it. The
   shortest route, along a great circle, bends towards the pole. Both run from London to Tokyo;
   the program computes their points, and curvmp draws them on the map. */
#include <kalvot.h>
#include <math.h>

enum { n = 61 };
static const float degrees = 3.14159265f / 180.0f;

/* Points of the great circle between two places, by spherical linear interpolation. */
static void greatCircle(float lon0, float lat0, float lon1, float lat1, float* lon, float* lat) {
    const float a[3] = {cosf(lat0 * degrees) * cosf(lon0 * degrees),
                        cosf(lat0 * degrees) * sinf(lon0 * degrees), sinf(lat0 * degrees)};
    const float b[3] = {cosf(lat1 * degrees) * cosf(lon1 * degrees),
                        cosf(lat1 * degrees) * sinf(lon1 * degrees), sinf(lat1 * degrees)};
    const float d = acosf(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    for (int i = 0; i < n; ++i) {
        const float t = (float)i / (n - 1);
        const float p = sinf((1.0f - t) * d) / sinf(d), q = sinf(t * d) / sinf(d);
        const float x = p * a[0] + q * b[0], y = p * a[1] + q * b[1], z = p * a[2] + q * b[2];
        lon[i] = atan2f(y, x) / degrees;
        lat[i] = atan2f(z, sqrtf(x * x + y * y)) / degrees;
    }
}

/* Points of the rhumb line: straight on the map, where y is ln(tan(45 + lat/2)). */
static void rhumbLine(float lon0, float lat0, float lon1, float lat1, float* lon, float* lat) {
    const float y0 = logf(tanf((45.0f + lat0 / 2.0f) * degrees));
    const float y1 = logf(tanf((45.0f + lat1 / 2.0f) * degrees));
    for (int i = 0; i < n; ++i) {
        const float t = (float)i / (n - 1);
        lon[i] = lon0 + t * (lon1 - lon0);
        lat[i] = 2.0f * atanf(expf(y0 + t * (y1 - y0))) / degrees - 90.0f;
    }
}

int main(void) {
    float lon[n], lat[n];

    metafl("PS");
    dorude();
    height(50);
    messag("London to Tokyo on Mercator's projection", 650, 150);
    height(30);
    projct("MERC");
    grafmp(-180.0f, 180.0f, -180.0f, 60.0f, -80.0f, 80.0f, -80.0f, 20.0f);

    color("GREEN"); /* meridians every 30 degrees, parallels every 20 */
    for (int m = -180; m <= 180; m += 30) {
        lon[0] = lon[1] = (float)m;
        lat[0] = -80.0f;
        lat[1] = 80.0f;
        curvmp(lon, lat, 2);
    }
    for (int p = -60; p <= 60; p += 20) {
        lon[0] = -180.0f;
        lon[1] = 180.0f;
        lat[0] = lat[1] = (float)p;
        curvmp(lon, lat, 2);
    }

    linwid(5);
    color("RED");
    rhumbLine(-0.1f, 51.5f, 139.7f, 35.7f, lon, lat);
    curvmp(lon, lat, n);
    color("BLUE");
    greatCircle(-0.1f, 51.5f, 139.7f, 35.7f, lon, lat);
    curvmp(lon, lat, n);
    linwid(1);

    color("RED");
    messag("constant bearing (rhumb line)", 600, 1950);
    color("BLUE");
    messag("shortest route (great circle)", 1700, 1950);
    color("FORE");
    endgrf();
    kalfin();
    return 0;
}
