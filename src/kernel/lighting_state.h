// LightingState: the lighting model of shaded 3-D surfaces: material of the front and back
// side and up to 8 point lights.
#pragma once

#include <cstdint>

struct LightingState {
    int32_t lightingOn;
    float materialSpecular[3], backMaterialSpecular[3];
    float materialExponent, backMaterialExponent;
    float materialDiffuse[3], backMaterialDiffuse[3];
    float materialAmbient[3], backMaterialAmbient[3];
    float globalAmbient[3];
    int32_t lightOn[8];
    float lightAmbient[8][3], lightDiffuse[8][3], lightSpecular[8][3];
    float constantAttenuation[8], linearAttenuation[8], quadraticAttenuation[8];
    int32_t lightPositionMode[8]; // 1 box coordinates, 2 user coordinates, 3 angles
    float lightX[8], lightY[8], lightZ[8];
};
