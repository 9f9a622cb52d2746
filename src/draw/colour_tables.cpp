// The colour tables of a plot (setvlt, myvlt), colours by name and by fractions (color,
// setrgb), and the conversions between colour values, fractions and table entries.
#include "draw/colour_tables.h"

#include "devices/device_codes.h"
#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "kalvot.h"
#include "kernel/keywords.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace kalvot {

namespace {

// Colour values carry bit 24 as the mark of an explicit colour, with blue in bits 16 to 23, green
// in 8 to 15 and red in 0 to 7. Table entries have no mark and hold red in the high byte: orange
// is 0x010080FF as a value but 0xFF8000 as an entry.
constexpr int32_t black = 0x01000000;
constexpr int32_t white = 0x01FFFFFF;
// Positions in namedColours. The order is tied to the first nine keywords of colourByName, which
// uses the match number minus one as the position.
enum NamedColour { Whit, Red, Gree, Yell, Blue, Oran, Cyan, Mage, Blac };

// Indexed by NamedColour, in the byte order of colour values. This is the starting set, which
// setNamedColours adjusts to the table and device.
constexpr int32_t colourNames[9] = {0x01FFFFFF, 0x010000FF, 0x0100FF00, 0x0100FFFF, 0x01FF0000,
                                    0x010080FF, 0x01FFFF00, 0x01FF00FF, 0x01000000};
// Used in place of colourNames for both grey tables. The three channels of a shade are equal, so
// names that differ in hue become distinct grey levels.
constexpr int32_t greyNames[9] = {0x01FFFFFF, 0x01E6E6E6, 0x01B9B9B9, 0x01969696, 0x015F5F5F,
                                  0x01D7D7D7, 0x01AFAFAF, 0x016E6E6E, 0x01000000};

// In table entry byte order, and not in the order of NamedColour: red is entry 2 here but position
// 1 among the names.
constexpr uint32_t smallTable[9] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF,
                                    0xFFFF00, 0xFF8000, 0x00FFFF, 0xFF00FF};
constexpr uint32_t vgaTable[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Entries 1 to 254 of the rainbow table, from dark violet through blue, cyan, green and
// yellow to red.
constexpr uint32_t rainbowColours[254] = {
    0x220044, 0x26004D, 0x2B0055, 0x2F005E, 0x330066, 0x33006F, 0x330077, 0x330080, 0x330088,
    0x330091, 0x330099, 0x3300A2, 0x3300AA, 0x3000B1, 0x2C00B8, 0x2900BE, 0x2500C5, 0x2200CC,
    0x2200D5, 0x2200DD, 0x2200E6, 0x2200EE, 0x1E00F2, 0x1900F7, 0x1500FB, 0x1100FF, 0x0D00FF,
    0x0800FF, 0x0400FF, 0x0000FF, 0x0004FF, 0x0008FF, 0x000CFF, 0x0010FF, 0x0014FF, 0x0018FF,
    0x001CFF, 0x0020FF, 0x0024FF, 0x0028FF, 0x002CFF, 0x0030FF, 0x0033FF, 0x0036FF, 0x003AFF,
    0x003DFF, 0x0040FF, 0x0044FF, 0x0048FF, 0x004CFF, 0x0050FF, 0x0054FF, 0x0058FF, 0x005CFF,
    0x0060FF, 0x0064FF, 0x0068FF, 0x006CFF, 0x0070FF, 0x0074FF, 0x0078FF, 0x007CFF, 0x0080FF,
    0x0084FF, 0x0088FF, 0x008CFF, 0x0090FF, 0x0093FF, 0x0096FF, 0x009AFF, 0x009DFF, 0x00A0FF,
    0x00A4FF, 0x00A8FF, 0x00ACFF, 0x00B0FF, 0x00B4FF, 0x00B8FF, 0x00BCFF, 0x00C0FF, 0x00C4FF,
    0x00C8FF, 0x00CCFF, 0x00D0FF, 0x00D4FF, 0x00D8FF, 0x00DCFF, 0x00E0FF, 0x00E4FF, 0x00E8FF,
    0x00ECFF, 0x00F0FF, 0x00F4FF, 0x00F8FF, 0x00FBFF, 0x00FFFF, 0x00FFFC, 0x00FFF8, 0x00FFF5,
    0x00FFF1, 0x00FFEE, 0x00FFEA, 0x00FFE5, 0x00FFE1, 0x00FFDD, 0x00FFD9, 0x00FFD4, 0x00FFD0,
    0x00FFCC, 0x00FFC8, 0x00FFC3, 0x00FFBF, 0x00FFBB, 0x00FFB7, 0x00FFB2, 0x00FFAE, 0x00FFAA,
    0x00FFA1, 0x00FF99, 0x00FF90, 0x00FF88, 0x00FF7F, 0x00FF77, 0x00FF6E, 0x00FF66, 0x00FF5F,
    0x00FF58, 0x00FF52, 0x00FF4B, 0x00FF44, 0x00FF3B, 0x00FF33, 0x00FF2A, 0x00FF22, 0x00FF19,
    0x00FF11, 0x00FF08, 0x00FF00, 0x09FF00, 0x11FF00, 0x1AFF00, 0x22FF00, 0x2BFF00, 0x33FF00,
    0x3CFF00, 0x44FF00, 0x48FF00, 0x4DFF00, 0x51FF00, 0x55FF00, 0x59FF00, 0x5EFF00, 0x62FF00,
    0x66FF00, 0x69FF00, 0x6DFF00, 0x70FF00, 0x74FF00, 0x77FF00, 0x7BFF00, 0x80FF00, 0x84FF00,
    0x88FF00, 0x8CFF00, 0x91FF00, 0x95FF00, 0x99FF00, 0x9DFF00, 0xA2FF00, 0xA6FF00, 0xAAFF00,
    0xAEFF00, 0xB3FF00, 0xB7FF00, 0xBBFF00, 0xBFFF00, 0xC4FF00, 0xC8FF00, 0xCCFF00, 0xD0FF00,
    0xD5FF00, 0xD9FF00, 0xDDFF00, 0xE0FF00, 0xE4FF00, 0xE7FF00, 0xEBFF00, 0xEEFF00, 0xF2FF00,
    0xF7FF00, 0xFBFF00, 0xFFFF00, 0xFFFB00, 0xFFF600, 0xFFF200, 0xFFEE00, 0xFFEA00, 0xFFE500,
    0xFFE100, 0xFFDD00, 0xFFD900, 0xFFD400, 0xFFD000, 0xFFCC00, 0xFFC800, 0xFFC300, 0xFFBF00,
    0xFFBB00, 0xFFB800, 0xFFB400, 0xFFB100, 0xFFAD00, 0xFFAA00, 0xFFA600, 0xFFA100, 0xFF9D00,
    0xFF9900, 0xFF9500, 0xFF9000, 0xFF8C00, 0xFF8800, 0xFF8400, 0xFF7F00, 0xFF7B00, 0xFF7700,
    0xFF7300, 0xFF6E00, 0xFF6A00, 0xFF6600, 0xFF6200, 0xFF5D00, 0xFF5900, 0xFF5500, 0xFF5100,
    0xFF4C00, 0xFF4800, 0xFF4400, 0xFF4100, 0xFF3D00, 0xFF3A00, 0xFF3600, 0xFF3300, 0xFF2F00,
    0xFF2A00, 0xFF2600, 0xFF2200, 0xFF1E00, 0xFF1900, 0xFF1500, 0xFF1100, 0xFF0D00, 0xFF0800,
    0xFF0400, 0xFF0000,
};

// round(v) = trunc(v + 0.5) of a non-negative channel value.
int roundChannel(double v) {
    return static_cast<int>(v + 0.5);
}

// The channels must already lie in 0 to 255. Nothing is masked, so a larger value would spill into
// the neighbouring channel.
uint32_t rgbEntry(int red, int green, int blue) {
    return static_cast<uint32_t>(red << 16 | green << 8 | blue);
}

// From magenta through blue, cyan, green and yellow to red in five equal segments.
uint32_t spectrumEntry(int i) {
    // Six key colours bound the five segments; neighbouring keys are interpolated linearly,
    // channel by channel.
    constexpr int keys[6][3] = {{255, 0, 255}, {0, 0, 255},   {0, 255, 255},
                                {0, 255, 0},   {255, 255, 0}, {255, 0, 0}};
    // Entries 1 to 254 map to t = 0 to 5. For i = 52, t is about 1.008, so segment 1 with f about
    // 0.008 gives (0, 2, 255), just past pure blue.
    double t = 5.0 * (i - 1) / 253.0;
    // At i = 254 t is exactly 5. The cap keeps it in segment 4 with f = 1, which yields the last
    // key; segment 5 would read beyond the end of keys.
    int segment = std::min(static_cast<int>(t), 4);
    double f = t - segment;
    int rgb[3];
    for (int k = 0; k < 3; ++k)
        rgb[k] = roundChannel(keys[segment][k] + (keys[segment + 1][k] - keys[segment][k]) * f);
    return rgbEntry(rgb[0], rgb[1], rgb[2]);
}

// Black through red and yellow to white.
uint32_t temperatureEntry(int i) {
    // The channels rise one after another: red from 0, green from 120, blue from 190. The slopes
    // bring green and blue to 255 at i = 255 (135 x 1.889 and 65 x 3.923), so the last entry is
    // white. Entry 190 is (255, 132, 0).
    int red = i < 150 ? roundChannel(1.7 * i) : 255;
    int green = i < 120 ? 0 : roundChannel((i - 120) * 1.8888888888888888);
    int blue = i < 190 ? 0 : roundChannel((i - 190) * 3.923076923076923);
    return rgbEntry(red, green, blue);
}

// Writes the plain form of a table: a reversed table is loaded forwards here and turned round by
// fillTable. The small and VGA tables write 9 and 16 entries, and what stands above them in the
// array is left as it was.
void loadEntries(uint32_t* table, int number) {
    switch (number) {
    case SmallTable:
        std::copy(std::begin(smallTable), std::end(smallTable), table);
        break;
    case VgaTable:
        std::copy(std::begin(vgaTable), std::end(vgaTable), table);
        break;
    case RainbowTable:
    case ReversedRainbowTable:
        table[0] = 0x000000;
        // The 254 colours land in entries 1 to 254, which keeps 0 and 255 free for black and
        // white.
        std::copy(std::begin(rainbowColours), std::end(rainbowColours), table + 1);
        table[255] = 0xFFFFFF;
        break;
    case SpectrumTable:
    case ReversedSpectrumTable:
        table[0] = 0x000000;
        for (int i = 1; i <= 254; ++i) table[i] = spectrumEntry(i);
        table[255] = 0xFFFFFF;
        break;
    case GreyTable:
    case ReversedGreyTable:
        for (int i = 0; i < 256; ++i) table[i] = static_cast<uint32_t>(i) * 0x010101u;
        break;
    case TemperatureTable:
        for (int i = 0; i < 256; ++i) table[i] = temperatureEntry(i);
        break;
    }
}

// Reversed tables hold white in entry 0 and black in entry 255 once fillTable has turned them, so
// the choice of names and indices depends on this test.
bool isReversed(int number) {
    return number == ReversedRainbowTable || number == ReversedSpectrumTable ||
           number == ReversedGreyTable;
}

// The 256-entry tables that run from black in entry 0 to white in entry 255. The temperature table
// belongs here and has no reversed partner.
bool isFullColourTable(int number) {
    return number == RainbowTable || number == SpectrumTable || number == GreyTable ||
           number == TemperatureTable;
}

// The named colours of a table on the device: white and black where the device's page
// and the table need them.
void setNamedColours(PlotContext* ctx, int number, bool fileDevice) {
    int32_t* names = ctx->colour.namedColours;
    const int code = ctx->session.deviceCode;
    bool grey = number == GreyTable || number == ReversedGreyTable;
    // Starting from a fresh copy keeps the adjustments of an earlier load from adding up.
    std::copy(grey ? std::begin(greyNames) : std::begin(colourNames),
              grey ? std::end(greyNames) : std::end(colourNames), names);
    // With the small and grey tables the name for black gives white too, unless a later branch or
    // reverseColourMode changes it.
    if (number == SmallTable || grey) names[Blac] = names[Whit];
    if (number == SmallTable) {
        if (fileDevice) names[Whit] = names[Blac] = black;
    } else if (isFullColourTable(number)) {
        if (code == CgmDevice || code == WmfDevice) names[Whit] = black;
    } else if (isReversed(number)) {
        // The names follow the foreground chosen in setIndices. Up to 8 bits the foreground is
        // entry 255, black in a reversed table, so white and black change places. Deeper screens
        // take entry 0, which is white, and need no swap.
        if (fileDevice)
            names[Whit] = names[Blac] = black;
        else if (ctx->session.colourDepthBits <= 8)
            std::swap(names[Whit], names[Blac]);
    } else if (number == VgaTable && fileDevice) {
        names[Whit] = black;
        names[Blac] = white;
    }
}

// The swaps give file devices a white entry 0 and a black foreground entry (1 or 15) while
// setIndices keeps the same indices. The reversal comes after loading and spans 256 entries, which
// suits the reversed tables because they are full size.
void fillTable(PlotContext* ctx, int number, bool fileDevice) {
    uint32_t* table = ctx->colour.colourTable;
    loadEntries(table, number);
    if (fileDevice && number == SmallTable) std::swap(table[0], table[1]);
    if (fileDevice && number == VgaTable) std::swap(table[0], table[15]);
    if (isReversed(number)) std::reverse(table, table + 256);
}

void setIndices(PlotContext* ctx, int number, bool fileDevice) {
    ColourState& c = ctx->colour;
    const int code = ctx->session.deviceCode;
    c.foregroundIndex = 255;
    c.backgroundIndex = 0;
    // For these tables the page is made white by exchanging the two indices, not the entries:
    // background 255 is white and foreground 0 is black. The Java device is treated like the file
    // devices here, though not in the tests on fileDevice.
    if ((fileDevice || code == JavaDevice) && isFullColourTable(number)) {
        c.backgroundIndex = 255;
        c.foregroundIndex = 0;
    } else if (number == SmallTable) {
        c.foregroundIndex = 1;
    } else if (number == VgaTable) {
        c.foregroundIndex = 15;
    } else if (isReversed(number) && ctx->session.colourDepthBits > 8 && !fileDevice) {
        c.backgroundIndex = 255;
        c.foregroundIndex = 0;
    }
}

// A white page: entry 0 becomes the last entry's colour, white and black turn round.
void reverseColourMode(PlotContext* ctx, int number) {
    const SessionState& s = ctx->session;
    int code = s.deviceCode;
    bool reversedDevice = code < 201 || code == PsclDevice || code == EpsDevice ||
                          code == PsDevice || code == PdfDevice || code > 600;
    if (s.colourMode != 2 || !reversedDevice) return;
    ColourState& c = ctx->colour;
    // The entry that pairs with entry 0: the foreground entry of the small and VGA tables, or the
    // far end of a 256-entry table. Exchanging the colours leaves the stored indices valid.
    int last = number == SmallTable ? 1 : number == VgaTable ? 15 : 255;
    std::swap(c.colourTable[0], c.colourTable[last]);
    // Where both names hold white a swap would change nothing, so they are set to black outright.
    if (number == SmallTable || number == GreyTable || number == ReversedGreyTable)
        c.namedColours[Whit] = c.namedColours[Blac] = black;
    else
        std::swap(c.namedColours[Whit], c.namedColours[Blac]);
}

// Fraction to channel byte: round(255 v).
int channel(float fraction) {
    // The tolerance allowed by rgbToColour cannot leave the byte range: -0.001 gives 0.245 and so
    // 0, 1.001 gives 255.755 and so 255. A fraction of 0.5 gives 128.
    return truncateToInt(static_cast<double>(255.0f * fraction) + 0.5);
}

bool isFraction(float v, float lo, float hi) {
    return v >= lo && v <= hi; // false for NaN
}

} // namespace

// The number of entries that belong to the table. nearestColour stops there so that it cannot pick
// leftovers of a larger table loaded before.
int colourTableSize(int number) {
    return number == SmallTable ? 9 : number == VgaTable ? 16 : 256;
}

// The order matters: names and entries are set first, reverseColourMode then changes both, and the
// colour cycle, the palette and the current colour are taken from the result.
void loadColourTable(PlotContext* ctx, int number) {
    ColourState& c = ctx->colour;
    const int code = ctx->session.deviceCode;
    const bool fileDevice = code == PostDevice || code == CgmDevice || code == WmfDevice;
    c.colourTableNumber = number;
    setNamedColours(ctx, number, fileDevice);
    // The flag serves one load only. Names and indices still follow the table number, even though
    // the entries are the caller's.
    if (c.userTablePending == 1)
        c.userTablePending = 0; // the table given by myvlt stays as it is
    else
        fillTable(ctx, number, fileDevice);
    setIndices(ctx, number, fileDevice);
    reverseColourMode(ctx, number);
    // The cycle repeats the first eight names, white to magenta, and leaves out the ninth, black:
    // position 8 is white again.
    for (int i = 0; i < 30; ++i) ctx->curve.colourCycle[i] = c.namedColours[i % 8];
    setPaletteDispatch(ctx);
    setColourDispatch(ctx, c.foregroundIndex);
}

// Returns -1 for a fraction out of range or not a number. No valid result can equal it, since
// those lie between 0x01000000 and 0x01FFFFFF. For example (1, 0.5, 0) gives 0x010080FF.
int32_t rgbToColour(float red, float green, float blue) {
    if (!isFraction(red, -0.001f, 1.001f) || !isFraction(green, -0.001f, 1.001f) ||
        !isFraction(blue, -0.001f, 1.001f))
        return -1;
    return 0x01000000 | channel(blue) << 16 | channel(green) << 8 | channel(red);
}

void colourToRgb(const PlotContext* ctx, int32_t colour, float* red, float* green, float* blue) {
    uint32_t r, g, b;
    // An explicit value has red in its low byte, a table entry has it in the high byte, so the two
    // branches unpack in opposite order.
    if (isExplicitColour(colour)) {
        auto v = static_cast<uint32_t>(colour);
        r = v & 0xFFu;
        g = (v >> 8) & 0xFFu;
        b = (v >> 16) & 0xFFu;
    } else {
        uint32_t entry = ctx->colour.colourTable[colourIndex(colour)];
        r = (entry >> 16) & 0xFFu;
        g = (entry >> 8) & 0xFFu;
        b = entry & 0xFFu;
    }
    *red = static_cast<float>(r) / 255.0f;
    *green = static_cast<float>(g) / 255.0f;
    *blue = static_cast<float>(b) / 255.0f;
}

// The distance is the sum of the absolute channel differences, and the lowest index wins a tie.
// With the small table in its plain order, (200, 100, 0) is 155 from red and 83 from orange, so
// the result is 6.
int nearestColour(const PlotContext* ctx, int red, int green, int blue) {
    const uint32_t* table = ctx->colour.colourTable;
    int size = colourTableSize(ctx->colour.colourTableNumber);
    int best = 0;
    // A negative value means that no entry has been compared yet.
    int bestDistance = -1;
    for (int i = 0; i < size; ++i) {
        int distance = std::abs(red - static_cast<int>((table[i] >> 16) & 0xFFu)) +
                       std::abs(green - static_cast<int>((table[i] >> 8) & 0xFFu)) +
                       std::abs(blue - static_cast<int>(table[i] & 0xFFu));
        if (distance == 0) return i;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Above 8 bits the channels are filled in, otherwise the index. The part that is not worked out
// stays zero, except that an explicit colour has its channels set at either depth.
DeviceColour decodeColour(const PlotContext* ctx, int colour) {
    DeviceColour c{};
    const bool deep = ctx->session.colourDepthBits >= 9;
    if (isExplicitColour(colour)) {
        c.red = colour & 0xFF;
        c.green = (colour >> 8) & 0xFF;
        c.blue = (colour >> 16) & 0xFF;
        if (!deep) c.index = nearestColour(ctx, c.red, c.green, c.blue);
    } else {
        c.index = colourIndex(colour);
        if (deep) splitRgb(ctx->colour.colourTable[c.index], &c.red, &c.green, &c.blue);
    }
    return c;
}

void colourByName(PlotContext* ctx, const char* name) {
    int n = matchKeyword(ctx, "WHIT+RED +GREE+YELL+BLUE+ORAN+CYAN+MAGE+BLAC+FORE+BACK+GRAY+HALF",
                         13, name);
    // A name that is not matched leaves the current colour as it is.
    if (n == 0) return;
    const ColourState& c = ctx->colour;
    int32_t value;
    if (n <= 9) {
        value = c.namedColours[n - 1];
    } else if (n == 10) {
        // Foreground and background go on as table indices, not as explicit colours, so they stand
        // for whatever those entries hold.
        value = c.foregroundIndex;
    } else if (n == 11) {
        value = c.backgroundIndex;
    } else if (n == 12) {
        value = rgbToColour(0.5f, 0.5f, 0.5f);
    } else {
        // Half intensity is the mean of the current colour and the background, each resolved to
        // fractions first because either may be an index. White on black gives 0.5 per channel,
        // the value 0x01808080.
        float r1, g1, b1, r2, g2, b2;
        colourToRgb(ctx, c.currentColour, &r1, &g1, &b1);
        colourToRgb(ctx, c.backgroundIndex, &r2, &g2, &b2);
        value = rgbToColour((r1 + r2) / 2.0f, (g1 + g2) / 2.0f, (b1 + b2) / 2.0f);
    }
    setColourDispatch(ctx, value);
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void setvlt(const char* keyword) {
    PlotContext* ctx = enterRoutine(1, 3, "setvlt");
    if (ctx == nullptr) return;
    // The keyword order must match the table numbers, since the match number minus one is passed
    // on directly: RAIN is second and selects table 1.
    int n = matchKeyword(ctx, "SMAL+RAIN+SPEC+GREY+RRAI+RSPE+RGRE+VGA +TEMP", 9, keyword);
    if (n != 0) loadColourTable(ctx, n - 1);
}

void myvlt(const float* red, const float* green, const float* blue, int n) {
    PlotContext* ctx = enterRoutine(0, 3, "myvlt");
    if (ctx == nullptr || checkRange(ctx, n, 1, 256) != 0 ||
        checkArrays(ctx, n, {red, green, blue}) != 0)
        return;
    const float tiny = ctx->session.tinyValue;
    // The whole input is checked before anything is stored, so a refused call leaves the table
    // untouched.
    for (int i = 0; i < n; ++i)
        if (!isFraction(red[i], -tiny, 1.0f + tiny) || !isFraction(green[i], -tiny, 1.0f + tiny) ||
            !isFraction(blue[i], -tiny, 1.0f + tiny)) {
            warn(ctx, 2);
            return;
        }
    // Replaces the first n entries only; the rest keep their colours, and the names and indices do
    // not change.
    for (int i = 0; i < n; ++i)
        ctx->colour.colourTable[i] = rgbEntry(channel(red[i]), channel(green[i]), channel(blue[i]));
    // At level 0 the entries are kept for the next loadColourTable, which would otherwise
    // overwrite them. At a higher level the changed palette is sent on at once.
    if (ctx->session.plotLevel == 0)
        ctx->colour.userTablePending = 1;
    else
        setPaletteDispatch(ctx);
}

void color(const char* name) {
    PlotContext* ctx = enterRoutine(1, 3, "color");
    if (ctx != nullptr) colourByName(ctx, name);
}

void setrgb(float red, float green, float blue) {
    PlotContext* ctx = enterRoutine(1, 3, "setrgb");
    if (ctx == nullptr) return;
    int32_t value = rgbToColour(red, green, blue);
    // A refused colour gives warning 2 and the current colour stays.
    if (value == -1) {
        warn(ctx, 2);
        return;
    }
    setColourDispatch(ctx, value);
}

} // extern "C"
