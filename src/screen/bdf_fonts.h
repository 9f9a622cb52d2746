// Bitmap fonts in BDF files (BMPFNT, font kind 3) on graphics windows and raster image output:
// the reader of the files, the fonts kept in the screen driver's block, and their glyphs drawn
// pixel by pixel in the current colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlotContext;
struct ScreenDriverState;

struct BdfGlyph {
    int width = 0, height = 0, xOffset = 0, yOffset = 0; // BBX
    int dwidthX = 0, dwidthY = 0;                        // DWIDTH
    int encoding = -1;                                   // ENCODING
    std::string rows; // the BITMAP lines as hexadecimal text, each ending in a line feed
};

struct BdfFont {
    int size[3] = {};
    int boundingBox[4] = {};
    std::vector<BdfGlyph> glyphs; // as many as CHARS announced, in file order
};

namespace kalvot {

// Reads a BDF file into font (replacing what it held): status 0, 1 when the file cannot be
// opened (or is no regular file) or gives a number that no glyph can have (a side or advance
// beyond 1024 pixels, a code beyond Unicode's, more bitmap rows or digits than the glyph's
// box takes), 2 when the glyph list cannot be had; a font refused keeps no glyph.
int parseBdfFile(BdfFont& font, const char* path);
// The same on text in memory (the file's bytes).
int parseBdfText(BdfFont& font, const std::string& text);

// The glyph drawn for a library code: the one whose ENCODING is the code's, else the one at
// position 32 of the list when the list has it, else null.
const BdfGlyph* bdfGlyphFor(const BdfFont& font, int code);

// The glyph of a library code at (x0, y0) in device pixels, its bitmap turned by angle degrees.
void drawBdfGlyph(PlotContext* ctx, int code, int x0, int y0, int angle, int device);
// A pixel of a glyph in the current colour, only inside the pixel page.
void setBdfPixel(PlotContext* ctx, int device, int x, int y);

// Loads the BDF file of a family ("COMP", "SIMP", "HELV") at size pixels into its slot (or
// takes the slot's font loaded before), makes it current and fills widths for the codes 32 to
// 264 (ten times DWIDTH, 0 where the font has no glyph); status 0, 1 open error, 2 no memory.
void loadBdfFont(PlotContext* ctx, const char* directory, int directorySet, const char* family,
                 int size, int16_t* widths, int characterSet, int* status);
// The file name (without directory and ".bdf") and slot of a family at size pixels.
const char* bdfFileName(const char* family, int size, int* slot);

// Frees every font of the block.
void freeBdfFonts(ScreenDriverState* state);

} // namespace kalvot
