// Colour tables and colour values. A colour value is an index 0 to 255 into the loaded
// table (entries 0x00RRGGBB) or, with the top byte 1, an explicit colour 0x01BBGGRR.
#pragma once

#include <cstdint>

struct PlotContext;

namespace kalvot {

// The table numbers of setvlt's keywords "SMAL+RAIN+SPEC+GREY+RRAI+RSPE+RGRE+VGA +TEMP".
enum ColourTableNumber : int {
    SmallTable,
    RainbowTable,
    SpectrumTable,
    GreyTable,
    ReversedRainbowTable,
    ReversedSpectrumTable,
    ReversedGreyTable,
    VgaTable,
    TemperatureTable,
};

// Loads a predefined table (or keeps one given by myvlt before the plot), sets the named
// colours and the foreground and background indices for the device, and passes the table
// and the foreground colour to the device.
void loadColourTable(PlotContext* ctx, int number);

// Entries of a loaded table that a colour search looks at: 9, 16 or 256.
int colourTableSize(int number);

// Sets the colour of a keyword of color ("RED", "FORE", "HALF" and the others).
void colourByName(PlotContext* ctx, const char* name);

// The explicit colour of three fractions, or -1 when one lies outside -0.001 to 1.001.
int32_t rgbToColour(float red, float green, float blue);
// The fractions of a colour value: an index reads the loaded table.
void colourToRgb(const PlotContext* ctx, int32_t colour, float* red, float* green, float* blue);
// The index of the loaded table's entry nearest to the colour (sum of the absolute channel
// differences; the lowest index of equal distances).
int nearestColour(const PlotContext* ctx, int red, int green, int blue);
// The table index of a colour value that is not explicit: its low byte.
inline int colourIndex(int32_t colour) {
    return static_cast<int>(static_cast<uint32_t>(colour) & 0xFFu);
}
inline bool isExplicitColour(int32_t colour) {
    return (static_cast<uint32_t>(colour) >> 24) == 1u;
}

// A colour value as a device takes it: the table index for devices of 8-bit colour depth
// (explicit colours become the nearest entry), red, green and blue for deeper devices (indices
// read the table).
struct DeviceColour {
    int index;
    int red, green, blue;
};
DeviceColour decodeColour(const PlotContext* ctx, int colour);

// The colour operation of a device whose writer takes a colour as red, green and blue, or as an
// index of the loaded table: the colour value decoded for it.
template <void (*set)(PlotContext*, int, int, int)> void colourAsRgb(PlotContext* ctx, int colour) {
    const DeviceColour c = decodeColour(ctx, colour);
    set(ctx, c.red, c.green, c.blue);
}
template <void (*set)(PlotContext*, int)> void colourAsIndex(PlotContext* ctx, int colour) {
    set(ctx, decodeColour(ctx, colour).index);
}

} // namespace kalvot
