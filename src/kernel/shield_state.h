// ShieldState: the affine transform of the pen layer and the shielded regions that lines
// stop at, kept in a buffer of 16-bit words.
#pragma once

#include <cstdint>

struct ShieldState {
    int32_t affineTransformOn; // 1: the pen layer applies affineMatrix to every point
    float affineMatrix[6];
    int32_t blankingFill;        // words in use in blankingBuffer
    int32_t definingShieldClass; // 0 user, 1 MESS, 2 SYMB, 3 BARS, 4 PIE, 5 LEGE
    int32_t shieldRegionCount;   // nonzero switches blanking on in the pen layer
    int32_t shieldSequence;
    int32_t userRegionCount;
    int32_t savedAffineOn, savedPlaneProjection;
    float blankLastX, blankLastY;
    int32_t classShieldOn[5]; // MESS, SYMB, BARS, PIE, LEGE
    int16_t blankingBuffer[1000];
};
