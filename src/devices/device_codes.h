// Device codes and their families. metafl turns a four-character keyword into a code; every
// device-dependent routine chooses its branch by the family of the code's range.
#pragma once

struct PlotContext;

namespace kalvot {

// Codes that plot control and the colour tables name individually.
enum DeviceCode : int {
    ScreenWindow = 80, // "XWND", and "CONS" and "MET1" to "MET9"
    OpenGlWindow = 81,
    GksmetDevice = 201,
    CgmDevice = 211,
    WmfDevice = 221,
    HpglDevice = 401, // 402 to 405: fitted to an A4, A3, A2, A1 plotter
    PostDevice = 501,
    PsclDevice = 502,
    EpsDevice = 503,
    PsDevice = 504,
    PdfDevice = 511,
    VirtualRaster = 603,
    JavaDevice = 701,
    SvgDevice = 801,
    IpeDevice = 802,
};

enum class DeviceFamily {
    None, // no device, or a code no keyword gives
    Screen,
    OpenGl,
    Gksmet,
    Cgm,
    Wmf,
    Hpgl,
    PostScript,
    Pdf,
    Raster,
    Java,
    Svg,
    Ipe,
};

// The family of a device code, by the code ranges: below 101 screens (81 OpenGL), 201 to
// 300 metafiles, 301 to 500 HPGL, 501 to 600 PostScript, EPS and PDF (511), 601 to 700
// raster devices, 701 Java, 801 SVG, 802 IPE.
DeviceFamily familyOf(int code);

// The device code of a format keyword (its first four characters, upper-cased and padded
// with blanks), or 0 after warning 2 with the keyword.
int deviceCodeOfFormat(PlotContext* ctx, const char* keyword);

// Writes the plot-file extension of a device into buffer (at most capacity characters and a
// terminator): "java" for Java, three blanks for a device without a file; returns 4 for
// Java, else 3.
int fileExtensionOfDevice(int code, char* buffer, int capacity);

} // namespace kalvot
