// Fonts for the drawing services: faces found by fontconfig, opened and rendered by FreeType,
// with metrics computed the way the Windows text metrics define them.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace win::font {

// Metrics of a font at its pixel size, in whole pixels.
struct FontMetrics {
    int height = 0;          // ascent + descent
    int ascent = 0;          // from the top of the cell to the baseline
    int descent = 0;         // from the baseline to the bottom of the cell
    int internalLeading = 0; // height less the character (em) height
    int externalLeading = 0; // extra space the font asks for between lines
    int aveCharWidth = 0;    // weighted average of the lower-case letters and the space
    int maxCharWidth = 0;
    int weight = 400;
    bool italic = false;
};

// An anti-aliased glyph: coverage 0..255, `rows` rows of `width`, placed with its top left
// corner at (pen x + left, baseline y - top).
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;
};

// The outline of a glyph in units of the font's em (1.0 is the em), y upwards, the pen at
// (0, 0): closed contours with their curves flattened into short lines, filled by the
// non-zero winding rule, and the advance to the next pen position.
struct GlyphOutline {
    struct Point {
        double x, y;
    };
    std::vector<std::vector<Point>> contours;
    double advance = 0.0;
};

// What a font asks for.
struct FontRequest {
    std::wstring faceName; // may end in " Bold" and/or " Italic"
    int height = 0;        // as LOGFONTW lfHeight
    int weight = 0;        // 0 = normal
    bool italic = false;
};

class FontFace;

// Opens the face a request names; null when no installed face has that family name.
std::shared_ptr<FontFace> openFont(const FontRequest& request);

// The family a face name stands for, after the Windows names are mapped to their
// metric-compatible faces and style words are taken off ("Arial Bold" gives
// "Liberation Sans", bold).
struct FaceName {
    std::string family;
    bool bold = false;
    bool italic = false;
};
FaceName resolveFaceName(const std::wstring& faceName);

// An open face at one pixel size. Its calls may come from any thread.
class FontFace {
public:
    virtual ~FontFace() = default;
    virtual const FontMetrics& metrics() const = 0;
    // Advance of one character in whole pixels.
    virtual int advance(char32_t ch) = 0;
    // The glyph of a character drawn on a horizontal baseline.
    virtual const GlyphImage& glyph(char32_t ch) = 0;
    // The glyph drawn on a baseline turned `angle` radians anticlockwise, the pen at a
    // fractional position (fx, fy in [0, 1)) inside its pixel.
    virtual GlyphImage rotatedGlyph(char32_t ch, double angle, double fx, double fy) = 0;
    // The glyph's outline, unhinted (empty for a character the face has no outline of).
    virtual GlyphOutline outline(char32_t ch) = 0;
    // The family and file of the face that was found.
    virtual std::string family() const = 0;
};

// The path of an installed font file whose file name is fileName (letter case ignored), among
// the fonts fontconfig knows; empty when it knows none. When several files have the name (two
// releases of one font in packages of their own, fonts-liberation and fonts-liberation2 both
// hold LiberationMono-Regular.ttf, or a copy in a user's fonts folder), the same one is taken
// on every machine, whatever order fontconfig lists them in: the newest version of the font
// (the revision of its head table, fontconfig's fontversion), which is also the file that
// fontconfig gives for the font's family name when the versions differ, so that a window font
// and tffont draw the same letters; among equal versions, the path first in byte order.
std::string systemFontFile(const std::string& fileName);

} // namespace win::font
