// View3dState: the 3-D axis system's box, view point, projection and clipping, the plane in
// space that the pen layer projects through, and the object transformation.
#pragma once

#include <cstdint>

namespace kalvot {
// The least W a homogeneous point of the 3-D projection may have to be divided by: points at
// or behind the eye have W <= 0 and no place on the page. Segments and polygons are cut at
// W = eyeCutW3d before the divide; a lone point below it is not drawn.
inline constexpr float eyeCutW3d = 1e-5f;
} // namespace kalvot

struct View3dState {
    float axisScaling3d[12]; // x, y, z: begin, end, first label, step
    float userExtents3d[6];
    float boxLengths[3];
    int32_t viewMode; // 0 default, 1 box coordinates, 2 user coordinates, 3 angles
    int32_t logAxes3d[3];
    float viewPoint[3];
    float viewTwist; // radians
    int32_t focusMode;
    float focusPoint[3];
    float halfViewAngle; // radians
    float nearDistance;
    float farDistance; // negative: no far plane
    float objectSin[3], objectCos[3];
    int32_t axes3dMode;
    int32_t planeProjection; // 1: the pen layer projects through the plane in space
    int32_t outlineColour, otherSideOutlineColour;
    int32_t clipMode3d; // 0 the box, 1 the view volume, 2 none
    int32_t backPlaneLabelOption;
    int32_t mapLabelFormat;
    int32_t zBufferActive;
    int32_t penOutside3d;
    uint8_t depthSortActive;
    uint8_t materialSide; // 0 front, 1 back, 2 both
    uint8_t objectMatrixOn;
    float penPoint3d[4];
    float planeOrigin[3], planeAxisU[3], planeAxisV[3];
    float projectionScale;
    float projectionCentreX, projectionCentreY;
    float viewMatrix[16]; // row by row
    float objectMatrix[12];
    float focusBox[3];
    float orthoSize;
    uint8_t objectRotationOn[3];
    uint8_t parallelProjection;
};
