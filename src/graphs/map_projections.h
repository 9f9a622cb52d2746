// Map projections: the 23 projections projct chooses, in four groups (cylindrical,
// pseudo-cylindrical, conical, azimuthal) plus the program's own projection, as forward
// transforms from longitude and latitude in degrees to projected coordinates in radians; the
// user-to-plot conversion of map axis systems (graphs/axis_hooks.h) built on them; the choice
// of the map data files.
//
// The map scaling fills the MapState fields these transforms read: the standard parallels
// (colatitudes in radians), southAspect, the pole of azimuthal maps, conicMidRadius,
// clipColatitude; it also sets conicState to 0 so that projectConical computes the conical
// constants again.
#pragma once

#include <cstdio>

struct PlotContext;

namespace kalvot {

// Projection codes of MapState::projectionCode.
enum MapProjection : int {
    CylindricalProjection = 0, // also: no projection on a map axis system
    MercatorProjection = 1,
    EqualAreaCylindrical = 6,
    MollweideProjection = 10,
    AitoffProjection = 11,
    HammerProjection = 12,
    WinkelProjection = 13,
    SinusoidalProjection = 14,
    EllipticalProjection = 15,
    ConformalConic = 20,
    AlbersConic = 21,
    PolyconicProjection = 22,
    EquidistantConic = 23,
    GnomonicProjection = 30,
    OrthographicProjection = 31,
    StereographicProjection = 32,
    EquidistantAzimuthal = 33,
    EqualAreaAzimuthal = 34,
    UserProjection = 100
};

// The group of a projection code.
inline bool isCylindrical(int code) {
    return code < 10;
}
inline bool isPseudoCylindrical(int code) {
    return code >= 10 && code < 20;
}
inline bool isConical(int code) {
    return code >= 20 && code < 30;
}
inline bool isAzimuthal(int code) {
    return code >= 30 && code < 40;
}

// Forward transform by the group of the current projection, in place. Cylindrical and
// pseudo-cylindrical: (lon, lat) become projected (x, y); conical: the cone angle theta and
// the radius rho (lon relative to the centre meridian); azimuthal: the azimuth about the map
// pole and the radius azimuthalRadius of the colatitude. 0 when the point has a finite
// projection, 1 when it does not: a coordinate that is not a finite number, or on azimuthal
// maps a point beyond the clip colatitude or where the projection has no finite radius (see
// beyondAzimuthalClip); the values are left as computed.
int projectMapPoint(PlotContext* ctx, float* x, float* y);

// Cylindrical group, lon relative to the centre meridian (degrees in, radians out). CYLI and
// EXAC, CORR, UTM, OBLI: equirectangular; MERC: Mercator, the poles taken as +-89.99; EQUA:
// equal-area (y = sin lat).
void projectCylindrical(PlotContext* ctx, float* lon, float* lat);
// Pseudo-cylindrical group (degrees in, radians out): Mollweide, Aitoff, Hammer, Winkel's
// tripel (standard parallel 40 degrees), sinusoidal; ELLI keeps both in degrees.
void projectPseudoCylindrical(PlotContext* ctx, float* lon, float* lat);
// Conical group: lon (degrees, relative to the centre meridian) becomes the cone angle theta,
// lat (degrees) the radius rho about the apex; computes the conical constants first when
// conicState is 0 (one standard parallel when both are equal, else two).
void projectConical(PlotContext* ctx, float* lon, float* lat);
// Longitude and latitude (degrees) become the azimuth A and the colatitude c (radians) about
// the map pole (poleLongitude, poleLatitude).
void rotateToMapPole(PlotContext* ctx, float* lon, float* lat);
// The radius of colatitude c (radians) on the unit sphere: GNOM tan c, ORTH sin c (2 - sin c
// beyond 90 degrees: the far hemisphere as a ring outside the unit circle), STER 2 tan(c/2),
// AZIM c, LAMB 2 sin(c/2); 0 for any other code.
float azimuthalRadius(const PlotContext* ctx, float c);
// 1 when an azimuthal point of colatitude c (radians) must not be drawn: beyond clipColatitude
// (unless clipLatitudeOff), or, whatever the clipping, where the radius runs beyond a million
// or the wrong way (GNOM from about 90 degrees on, STER at about 180 degrees) or c is not a
// number.
int beyondAzimuthalClip(const PlotContext* ctx, float c);
// Colatitude of a latitude in degrees: 90 + lat with southAspect, else 90 - lat.
float toColatitude(const PlotContext* ctx, float lat);

// The map data file of number n, opened for reading: up to 17 "map<n>.dat", 21..24 the
// coast-line files (mapFileKind 4: river files) in the "map" folder of the program's
// directory or of the installation directory, 25 the user map file (userMapFileMode 1 binary,
// 2 text). An unknown number, or 25 without a user file, gives warning 36 with the name built
// so far; a file that does not open gives warning 36 with its name. Null on failure; the
// caller closes the file.
FILE* openMapFile(PlotContext* ctx, int n);

} // namespace kalvot
