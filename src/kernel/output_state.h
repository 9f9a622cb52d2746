// OutputState: the plot file with its line buffer, the file-version policy, the options of
// the file writers, and the two warning streams of the warning channel.
#pragma once

#include "kernel/image_file_options.h"

#include <cstdint>
#include <cstdio>

namespace kalvot {
struct PlotStream;
}

struct OutputState {
    FILE* warningStream; // where warnings are written: standard output or the warning file
    FILE* errorStream;   // errorFile: the warning file once it is open, else standard output

    kalvot::PlotStream* plotFile; // the open plot file; null when none is open
    char* outputBuffer;           // the plot-file line buffer: 80 characters, line end, NUL
    int32_t outputBufferCapacity, outputBufferFill;
    int32_t userFileNameState; // 0 name from the extension, 1 plotFileName given by the
                               // program, 2 use savedPlotFileName
    // CGM writer state.
    int32_t cgmPictureCount;
    int32_t cgmVersion; // METAFILE VERSION: 1 the CALS profile, other values WebCGM
    int32_t cgmBackgroundRed, cgmBackgroundGreen, cgmBackgroundBlue;
    uint8_t fileExistsPolicy; // when a plot file exists: 0 new version, 1 delete it, 2 refuse
    uint8_t cgmTitleGiven, cgmBackgroundGiven;
    int32_t psOriginX, psOriginY; // PostScript page origin in 0.1 mm
    uint8_t replayOption;
    uint8_t windowFontAvailable; // 1 a window-system font, 2 an X11 font
    uint8_t psPlacementGiven;    // 1: psOriginX, psOriginY and psScaleFactor place the page
    uint8_t paperSizeGiven;      // 1: paperWidth x paperHeight (0.1 mm) is the paper area
    int32_t paperWidth, paperHeight;
    int32_t hpglInitialise; // 1: HPGL files begin with "IN;SP1;LT;PU;"
    // Java writer state: drawing statements in the open method, drawing methods in the open
    // nested class, and nested classes so far (0 while paint is open).
    int32_t javaStatementCount, javaMethodCount, javaClassCount;
    int32_t pdfOutputMode; // bit 0 compress the streams; value / 2 not 0: document in memory
    int32_t wmfOption;     // 1: the WMF file gets its placeable header (the page's size)
    ImageFileOptions imageFiles;
    uint8_t vectorGroupState; // open SVG group: 0 none, 1 stroke, 2 fill or font; IPE path state
    float vectorLineWidth;
    float psScaleFactor;
    int32_t pageCount; // pages of the plot, for the PostScript trailer
    int32_t vectorGroupFont;
    int32_t programDirectorySet;
    uint8_t vectorRgb[3];     // current colour of the SVG and IPE writers
    uint8_t versionSeparator; // before a version number: 0 "_", 1 "-", 2 none
    uint8_t versionZeroFill;  // 1: version numbers zero-filled to versionDigits
    uint8_t versionDigits;    // versions run from 1 to 10^digits - 1
    char plotFileName[257];   // the name actually opened, after versioning
    char savedPlotFileName[514];
    char metafileTitle[257];
    char programDirectory[257];
};

inline void setCreationDefaults(OutputState& o) {
    o.warningStream = stdout;
    o.cgmVersion = 1;
    o.pdfOutputMode = 1;
    // Without the placeable header a WMF file has no physical size, and players squeeze it.
    o.wmfOption = 1;
    o.psScaleFactor = 1.0f;
    o.versionDigits = 4;
    setCreationDefaults(o.imageFiles);
}
