/* A map: the North Atlantic on a conformal conic projection (projct "CONF"), with meridians
   and parallels every 10 degrees and two routes drawn as map curves. grafmp scales the map to
   its axes, which carry ticks and labels where meridians and parallels cross them; curvmp cuts
   each piece of a curve into steps of about a degree, so lines of constant latitude curve
   with the projection. */
#include <kalvot.h>

int main(void) {
    float lon[2], lat[2];

    metafl("PS");
    dorude();
    height(50);
    messag("The North Atlantic (conformal conic projection)", 550, 200);
    height(30);
    projct("CONF");
    grafmp(-70.0f, 0.0f, -70.0f, 10.0f, 30.0f, 70.0f, 30.0f, 10.0f);

    color("GREEN");
    for (int m = -70; m <= 0; m += 10) { /* meridians */
        lon[0] = lon[1] = (float)m;
        lat[0] = 30.0f;
        lat[1] = 70.0f;
        curvmp(lon, lat, 2);
    }
    for (int p = 30; p <= 70; p += 10) { /* parallels */
        lon[0] = -70.0f;
        lon[1] = 0.0f;
        lat[0] = lat[1] = (float)p;
        curvmp(lon, lat, 2);
    }

    static const float routeLon[] = {-52.7f, -21.9f, -8.6f}; /* St. John's, Reykjavik, Galway */
    static const float routeLat[] = {47.6f, 64.1f, 53.3f};
    color("RED");
    linwid(4);
    curvmp(routeLon, routeLat, 3);

    /* Lisbon, the Azores, on to Bermuda. */
    static const float southLon[] = {-9.1f, -25.7f, -64.8f};
    static const float southLat[] = {38.7f, 37.7f, 32.3f};
    color("BLUE");
    curvmp(southLon, southLat, 3);
    color("FORE");
    endgrf();
    kalfin();
    return 0;
}
