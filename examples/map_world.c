/* A pseudo-cylindrical map: the world from 140 degrees west to 140 degrees east on Winkel's
   tripel projection (projct "WINK"), drawn in its curved outline. On it, day and night at the
   June solstice at noon in Greenwich, when the sun stands overhead on the tropic of Cancer: the
   terminator, where the sun stands on the horizon, and the night side beyond it shaded with
   short meridians. */
#include <kalvot.h>
#include <math.h>

int main(void) {
    enum { n = 281 };
    static const float degrees = 3.14159265f / 180.0f;
    const float sunLon = 0.0f, sunLat = 23.44f;
    float lon[n], lat[n], segmentLon[2], segmentLat[2];

    /* The terminator: the points 90 degrees away from the point below the sun. */
    for (int i = 0; i < n; ++i) {
        lon[i] = (float)(i - 140);
        lat[i] = atanf(-cosf((lon[i] - sunLon) * degrees) / tanf(sunLat * degrees)) / degrees;
    }

    metafl("PS");
    dorude();
    height(50);
    messag("Day and night at the June solstice, 12:00 UTC", 650, 150);
    projct("WINK");
    grafmp(-140.0f, 140.0f, -120.0f, 30.0f, -90.0f, 90.0f, -90.0f, 30.0f);

    color("GRAY"); /* the night side, south of the terminator */
    for (int i = 0; i < n; i += 2) {
        segmentLon[0] = segmentLon[1] = lon[i];
        segmentLat[0] = lat[i];
        segmentLat[1] = -90.0f;
        curvmp(segmentLon, segmentLat, 2);
    }
    color("GREEN"); /* meridians and parallels every 30 degrees */
    for (int m = -120; m <= 120; m += 30) {
        segmentLon[0] = segmentLon[1] = (float)m;
        segmentLat[0] = -90.0f;
        segmentLat[1] = 90.0f;
        curvmp(segmentLon, segmentLat, 2);
    }
    for (int p = -60; p <= 60; p += 30) {
        segmentLon[0] = -140.0f;
        segmentLon[1] = 140.0f;
        segmentLat[0] = segmentLat[1] = (float)p;
        curvmp(segmentLon, segmentLat, 2);
    }
    color("RED");
    linwid(5);
    curvmp(lon, lat, n);
    color("FORE");
    endgrf();
    kalfin();
    return 0;
}
