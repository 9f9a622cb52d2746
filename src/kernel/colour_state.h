// ColourState: the current colour, the loaded colour table with its number, the foreground
// and background indices and the nine named colours. Colour values are an index 0 to 255
// into colourTable (entries 0x00RRGGBB) or, with the top byte 1, an explicit 0x01BBGGRR.
#pragma once

#include <cstdint>

struct ColourState {
    int32_t currentColour;
    int32_t backgroundIndex;
    int32_t foregroundIndex;
    uint8_t screenPaletteReduction; // how indices fit a screen palette of fewer entries
    int32_t colourTableNumber; // 0 SMAL, 1 RAIN, 2 SPEC, 3 GREY, 4 RRAI, 5 RSPE, 6 RGRE, 7 VGA,
                               // 8 TEMP
    uint8_t screenBufferMode;  // back-buffer mode of graphics windows
    int32_t namedColours[9];   // WHIT, RED, GREE, YELL, BLUE, ORAN, CYAN, MAGE, BLAC
    uint32_t colourTable[256];
    uint8_t userTablePending; // 1 after myvlt before dorude: the next setvlt keeps that table
};
