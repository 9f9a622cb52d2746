#include "text/standard_fonts.h"

#include "kernel/plot_context.h"

namespace kalvot {

namespace {

struct StandardFont {
    const char* name;
    int capHeight;
};

constexpr StandardFont standardFonts[standardFontCount] = {
    {"Times-Roman", 683},
    {"Times-Bold", 676},
    {"Times-Italic", 683},
    {"Times-BoldItalic", 699},
    {"Helvetica", 718},
    {"Helvetica-Bold", 718},
    {"Helvetica-Oblique", 718},
    {"Helvetica-BoldOblique", 718},
    {"Helvetica-Narrow", 718},
    {"Helvetica-Narrow-Bold", 718},
    {"Helvetica-Narrow-Oblique", 718},
    {"Helvetica-Narrow-BoldOblique", 718},
    {"NewCenturySchlbk-Roman", 737},
    {"NewCenturySchlbk-Italic", 737},
    {"NewCenturySchlbk-Bold", 737},
    {"NewCenturySchlbk-BoldItalic", 737},
    {"ZapfChancery-MediumItalic", 748},
    {"ZapfDingbats", 685},
    {"Courier", 629},
    {"Courier-Bold", 626},
    {"Courier-Oblique", 629},
    {"Courier-BoldOblique", 626},
    {"AvantGarde-Book", 740},
    {"AvantGarde-Demi", 740},
    {"AvantGarde-BookOblique", 740},
    {"AvantGarde-DemiOblique", 740},
    {"Bookman-Light", 717},
    {"Bookman-LightItalic", 717},
    {"Bookman-Demi", 725},
    {"Bookman-DemiItalic", 732},
    {"Palatino-Roman", 726},
    {"Palatino-Italic", 733},
    {"Palatino-Bold", 720},
    {"Palatino-BoldItalic", 726},
    {"Symbol", 685},
};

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
        const float shift = t.fixedWidth == 1 ? (cell - w) / 2 : 0.0f;
        px = x - raise * sine + shift * cosine;
        py = y - raise * cosine - shift * sine;
    }
    PaperCharacter c{px, static_cast<float>(s.pageHeightUnits) - py, t.textAngle};
    if (s.pageHeightUnits < s.pageWidthUnits && s.pageRotated != 2) {
        c.angle += 90;
        c.u = py;
        c.v = px;
    }
    return c;
}

} // namespace kalvot
