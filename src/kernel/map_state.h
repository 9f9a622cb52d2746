// MapState: the projection of map axis systems with its cached constants, the clip circle
// of round maps, polar-axis options, the curve mode and the map files.
#pragma once

#include <cstdint>

struct MapState {
    double conicConstants[7];
    int32_t projectionCode; // 0 no projection
    int32_t circularClipOn; // 1: clip to the clip circle instead of the clip window
    int32_t hatchInProgress;
    int32_t curveMode;        // 0 line, 1 steps, 2 bars, 3 spline, 4 parametric spline, 5 stems,
                              // 6 stairs, 7 filled bars
    int32_t polarAngleOffset; // quarter turns added to every angle
    int32_t polarClockwise;
    int32_t mapFrameOption;
    int32_t mapFileKind;
    int32_t mapCurveInterpolation;
    int32_t mapLabelOption;
    int32_t conicState; // 0 to compute, 1 or 2 cached for one or two standard parallels
    int32_t southAspect;
    int32_t clipLatitudeOff;
    float clipColatitude; // radians
    float standardParallel1, standardParallel2;
    float poleLongitude, poleLatitude;
    int32_t userMapFileMode; // 0 none, 1 binary, 2 text
    float clipCircleCentreX, clipCircleCentreY, clipCircleRadius;
    float conicMidRadius;
    float lastMapLon, lastMapLat;
    char userMapFile[257];
};
