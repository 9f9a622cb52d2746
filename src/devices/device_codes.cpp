/*
 * Translates between format keywords, numeric device codes, device families and plot-file
 * extensions. A keyword becomes a code through one table, and that code then selects a family by
 * its range or an extension through a second table. The tables are constant and nothing is kept
 * between calls.
 */
#include "devices/device_codes.h"

#include "kernel/keywords.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"

#include <cstring>

namespace kalvot {

namespace {

struct KeywordRow {
    char key[5];
    int code;
};

// deviceKeywordTable: keys padded to four characters, compared in this order.
constexpr KeywordRow deviceKeywordTable[35] = {
    {"GKSM", 201}, {"CGM ", 211}, {"HPGL", 401}, {"HPA4", 402}, {"HPA3", 403}, {"HPA2", 404},
    {"HPA1", 405}, {"CONS", 101}, {"POST", 501}, {"PSCL", 502}, {"EPS ", 503}, {"PS  ", 504},
    {"PDF ", 511}, {"XWIN", 72},  {"XWI1", 72},  {"XWI2", 73},  {"XWI3", 74},  {"XWI4", 75},
    {"XWI5", 76},  {"XWI6", 77},  {"XWI7", 78},  {"XWI8", 79},  {"XWND", 80},  {"GL  ", 81},
    {"TIFF", 601}, {"IMAG", 602}, {"VIRT", 603}, {"PNG ", 604}, {"PPM ", 605}, {"BMP ", 606},
    {"GIF ", 607}, {"WMF ", 221}, {"JAVA", 701}, {"SVG ", 801}, {"IPE ", 802},
};

// Room for three letters and the terminator, which is why "java" is handled outside the table.
struct ExtensionRow {
    int code;
    char extension[4];
};

// fileExtensionTable.
constexpr ExtensionRow fileExtensionTable[21] = {
    {201, "met"}, {211, "cgm"}, {401, "hpg"}, {402, "hpg"}, {403, "hpg"}, {404, "hpg"},
    {405, "hpg"}, {501, "psc"}, {502, "psc"}, {601, "tif"}, {602, "img"}, {604, "png"},
    {221, "wmf"}, {605, "ppm"}, {511, "pdf"}, {503, "eps"}, {606, "bmp"}, {504, "ps"},
    {801, "svg"}, {802, "ipe"}, {607, "gif"},
};

} // namespace

// The tests run upwards, so each relies on the earlier ones having returned. For example, 503
// fails the test against 500, passes the one against 600 and, not being 511, gives PostScript.
// Codes 101 to 200 count as Screen too, and above 700 just three exact codes have a family.
DeviceFamily familyOf(int code) {
    if (code <= 0) return DeviceFamily::None;
    if (code < 201) return code == OpenGlWindow ? DeviceFamily::OpenGl : DeviceFamily::Screen;
    if (code <= 300) {
        switch (code) {
        case GksmetDevice:
            return DeviceFamily::Gksmet;
        case CgmDevice:
            return DeviceFamily::Cgm;
        case WmfDevice:
            return DeviceFamily::Wmf;
        default:
            return DeviceFamily::None;
        }
    }
    if (code <= 500) return DeviceFamily::Hpgl;
    if (code <= 600) return code == PdfDevice ? DeviceFamily::Pdf : DeviceFamily::PostScript;
    if (code <= 700) return DeviceFamily::Raster;
    if (code == JavaDevice) return DeviceFamily::Java;
    if (code == SvgDevice) return DeviceFamily::Svg;
    if (code == IpeDevice) return DeviceFamily::Ipe;
    return DeviceFamily::None;
}

int deviceCodeOfFormat(PlotContext* ctx, const char* keyword) {
    // Starting from four blanks pads short keywords to the width of the table keys: "png" becomes
    // "PNG " and matches, while "postscript" is cut to "POST" and gives 501. A null keyword stays
    // blank, matches no row and ends in warning 2.
    char key[5] = "    ";
    if (keyword != nullptr)
        for (int i = 0; i < 4 && keyword[i] != '\0'; ++i) key[i] = keyword[i];
    upperCaseText(key);
    // With four characters this range fixes "MET" and lets the last one run from 1 to 9. A plain
    // "MET" is padded with a blank, which sorts before 1, so it falls through to the table.
    if (std::strcmp(key, "MET1") >= 0 && std::strcmp(key, "MET9") <= 0) return ScreenWindow;
    for (const KeywordRow& row : deviceKeywordTable)
        if (std::strcmp(key, row.key) == 0) return row.code;
    warnText(ctx, 2, keyword != nullptr ? keyword : "");
    return 0;
}

int fileExtensionOfDevice(int code, char* buffer, int capacity) {
    const char* extension = "   ";
    if (code == JavaDevice) {
        extension = "java";
    } else {
        // No early exit is needed, as each code has one row. A code without a row, such as 603,
        // keeps the three blanks.
        for (const ExtensionRow& row : fileExtensionTable)
            if (row.code == code) extension = row.extension;
    }
    copyText(buffer, extension, capacity);
    return code == JavaDevice ? 4 : 3;
}

} // namespace kalvot
