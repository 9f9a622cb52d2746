/*
 * Keeps the table of standard PostScript fonts and works out where a character of such a font goes
 * on the paper. A row's position in the table is the font number, and name, capital height, width
 * group and italic partner are looked up by it through one shared range check. Placement reads the
 * text state and page size from the context without changing them, so height, angle and width
 * factors must be set beforehand.
 */
#include "text/standard_fonts.h"

#include "kernel/plot_context.h"

namespace kalvot {

namespace {

struct StandardFont {
    const char* name;
    int capHeight;
    int widthGroup;    // 0 the Courier family, else 1 to 25 of standardFontWidthWords
    int italicPartner; // the font of alphabet 4, -1 for none
};

// Rows refer to one another by position: partner 2 in row 0 means Times-Italic, so inserting or
// moving a row means renumbering the partners too.
constexpr StandardFont standardFonts[standardFontCount] = {
    {"Times-Roman", 683, 1, 2},
    {"Times-Bold", 676, 2, 3},
    {"Times-Italic", 683, 3, -1},
    {"Times-BoldItalic", 699, 4, -1},
    {"Helvetica", 718, 5, 6},
    {"Helvetica-Bold", 718, 6, 7},
    {"Helvetica-Oblique", 718, 5, -1},
    {"Helvetica-BoldOblique", 718, 6, -1},
    {"Helvetica-Narrow", 718, 7, 10},
    {"Helvetica-Narrow-Bold", 718, 8, 11},
    {"Helvetica-Narrow-Oblique", 718, 7, -1},
    {"Helvetica-Narrow-BoldOblique", 718, 8, -1},
    {"NewCenturySchlbk-Roman", 737, 9, 13},
    {"NewCenturySchlbk-Italic", 737, 10, -1},
    {"NewCenturySchlbk-Bold", 737, 11, 15},
    {"NewCenturySchlbk-BoldItalic", 737, 12, -1},
    {"ZapfChancery-MediumItalic", 748, 13, -1},
    {"ZapfDingbats", 685, 14, -1},
    {"Courier", 629, 0, 20},
    {"Courier-Bold", 626, 0, 21},
    {"Courier-Oblique", 629, 0, -1},
    {"Courier-BoldOblique", 626, 0, -1},
    {"AvantGarde-Book", 740, 15, 24},
    {"AvantGarde-Demi", 740, 16, 25},
    {"AvantGarde-BookOblique", 740, 15, -1},
    {"AvantGarde-DemiOblique", 740, 16, -1},
    {"Bookman-Light", 717, 22, 27},
    {"Bookman-LightItalic", 717, 23, -1},
    {"Bookman-Demi", 725, 24, 29},
    {"Bookman-DemiItalic", 732, 25, -1},
    {"Palatino-Roman", 726, 17, 31},
    {"Palatino-Italic", 733, 18, -1},
    {"Palatino-Bold", 720, 19, 33},
    {"Palatino-BoldItalic", 726, 20, -1},
    {"Symbol", 685, 21, -1},
};

// A number outside the table becomes 0, Times-Roman, so the lookups below can index without a
// check of their own.
int validFont(int number) {
    return number >= 0 && number < standardFontCount ? number : 0;
}

} // namespace

const char* standardFontName(int number) {
    return standardFonts[validFont(number)].name;
}

int standardFontCapHeight(int number) {
    return standardFonts[validFont(number)].capHeight;
}

int standardFontWidthGroup(int number) {
    return standardFonts[validFont(number)].widthGroup;
}

const char* italicPartnerFont(int number) {
    const int partner = standardFonts[validFont(number)].italicPartner;
    return partner >= 0 ? standardFonts[partner].name : nullptr;
}

PaperCharacter placeStandardCharacter(const PlotContext* ctx, float x, float y, float w,
                                      bool centred) {
    const TextState& t = ctx->text;
    const SessionState& s = ctx->session;
    const float cell = t.fixedWidthFactor * t.fixedWidthUnits * t.widthFactor *
                       static_cast<float>(t.charHeight - 1);
    const float raise = t.instructionRaise + t.instructionRaise2;
    const float sine = t.textSin, cosine = t.textCos;
    float px, py;
    if (centred) {
        if (t.fixedWidth == 1) w = cell;
        px = x + w / 2 * cosine - raise * sine;
        py = y - w / 2 * sine - raise * cosine;
    } else {
        // Half the room left in the fixed cell. It is negative when the character is wider than
        // the cell, which moves it back so that it still sits in the middle.
        const float shift = t.fixedWidth == 1 ? (cell - w) / 2 : 0.0f;
        px = x - raise * sine + shift * cosine;
        py = y - raise * cosine - shift * sine;
    }
    PaperCharacter c{px, static_cast<float>(s.pageHeightUnits) - py, t.textAngle};
    // On a page 2970 wide and 2100 high, the point (100, 200) is first u 100, v 1900; turned, it
    // becomes u 200, v 100 with 90 degrees added to the angle.
    if (s.pageHeightUnits < s.pageWidthUnits && s.pageRotated != 2) {
        c.angle += 90;
        c.u = py;
        c.v = px;
    }
    return c;
}

} // namespace kalvot
