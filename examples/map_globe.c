/* An azimuthal map: the half of the Earth seen from far above 0 degrees north, 0 degrees east
   on the orthographic projection (projct "ORTH"). A latitude range wider than 90 degrees makes
   grafmp draw a hemisphere in its round outline; curvmp clips every curve at its rim. The
   meridians and parallels every 15 degrees, the equator, the tropics and the polar circles. */
#include <kalvot.h>

int main(void) {
    float lon[2], lat[2];

    metafl("PS");
    dorude();
    height(50);
    messag("The Earth seen from above the Gulf of Guinea", 700, 150);
    projct("ORTH");
    grafmp(-180.0f, 180.0f, -180.0f, 30.0f, -90.0f, 90.0f, -90.0f, 30.0f);

    color("GREEN");
    for (int m = -180; m < 180; m += 15) { /* meridians, the far ones clipped away */
        lon[0] = lon[1] = (float)m;
        lat[0] = -90.0f;
        lat[1] = 90.0f;
        curvmp(lon, lat, 2);
    }
    for (int p = -75; p <= 75; p += 15) { /* parallels; the equator follows in red */
        if (p == 0) continue;
        lon[0] = -180.0f;
        lon[1] = 180.0f;
        lat[0] = lat[1] = (float)p;
        curvmp(lon, lat, 2);
    }

    static const float circles[] = {0.0f, 23.44f, -23.44f, 66.56f, -66.56f};
    color("RED");
    linwid(4);
    for (int i = 0; i < 5; ++i) {
        if (i == 1) dash(); /* the tropics and polar circles dashed */
        lon[0] = -180.0f;
        lon[1] = 180.0f;
        lat[0] = lat[1] = circles[i];
        curvmp(lon, lat, 2);
    }
    solid();
    color("FORE");
    endgrf();
    kalfin();
    return 0;
}
