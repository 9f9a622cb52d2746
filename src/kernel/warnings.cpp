/*
 * Turns a warning number into one printed line and keeps a per-context count, so that a routine
 * with bad input reports it and leaves its caller to decide how to go on. The warn functions
 * differ only in the detail they add; they meet in raise, which counts, opens the file if one is
 * required and prints. The check functions sit on top: they test arguments, warn with number 2 and
 * return 1 on failure, 0 otherwise. Counters, switches, file name and user text live in the
 * context's message state, the streams in its output state.
 */
#include "kernel/warnings.h"

#include "kernel/device_services.h"
#include "kernel/keywords.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"

#include <cstdio>
#include <cstring>

namespace kalvot {

namespace {

// The position is the warning number, so an entry inserted in the middle would renumber those
// after it. A new one at the end also needs the size here and the bound 58 in warningText raised.
constexpr const char* warningTable[59] = {
    " ",
    "Negative parameter",
    "Incorrect parameter",
    "Incorrect level",
    "X coordinate out of page",
    "Y coordinate out of page",
    "Same tick number as in a call before",
    "First radius greater than second radius",
    "Start angle greater/equal end angle",
    "Step equal zero",
    "Begin and end of scaling are equal",
    "Axis length < 2",
    "Startlabel out of scaling",
    "Linear scaling must be used",
    "Linear interpolation must be used",
    "No call to legini before",
    "Too long string for legend line",
    "Not enough store for the legend buffer",
    "Incorrect character after the eushft operator",
    "The basealphabet cannot be used",
    "No metafile",
    "The routine must be called after kalfin",
    "The metafile is deleted before",
    "Non positive minimum for log scaling (set to 0.1)",
    "Non positive maximum for log scaling (set to 1.0)",
    "Minimum equal maximum (added -1 and +1)",
    "Too many intersections",
    "Non positive values for log scaling",
    "Number of bars unequal number of main ticks",
    "Sum of data is zero",
    "Incorrect number of points",
    "Incorrect number of points for spline interpolation",
    "No increasing x coordinates for spline interpolation",
    "Incorrect viewpoint",
    "No call to grfini before",
    "Confusion of graf3d and graf3",
    "File error",
    "Incorrect filename",
    "Singular matrix",
    "Too many pages for CGM file (max. length 327 cm)",
    "File format and output device are incompatible",
    "Incorrect device for HPGL file",
    "More legend lines than calls to curve",
    "Instruction code: incorrect parameter",
    "Instruction code: incorrect tabulator index",
    "Instruction code: no integer value",
    "Instruction code: unknown command",
    "Blanking buffer overflow",
    "No call to psfont",
    "Fileformat is not PostScript",
    "Incorrect sign for step",
    "Non positive parameter",
    "Hiddenline overflow",
    "Not enough memory",
    "No call to imgfin",
    "No call to imgini",
    "Incorrect file format",
    "Control characters must be different",
    "Array is out of screen",
};

enum class Detail { None, Int, Text };

// Counts the warning and, when printing is on, writes its line in one of the three formats.
void raise(PlotContext* ctx, int number, const char* text, Detail detail, int value,
           const char* detailText) {
    MessageState& m = ctx->message;
    // Counted before the switches are looked at, so silenced warnings still show up in the total.
    ++m.warningCount;
    if (m.warningUnit == 0 || !m.warningsOn) return;
    // Must come before the stream is chosen, because a successful open sets warningStream. After a
    // failed one the line goes to the stream set earlier, or to stdout.
    openErrorFile(ctx);
    FILE* out = ctx->output.warningStream != nullptr ? ctx->output.warningStream : stdout;
    switch (detail) {
    case Detail::None:
        std::fprintf(out, " <<<< Warning %3d: %s in %s!\n", number, text, m.routineName);
        break;
    case Detail::Int:
        std::fprintf(out, " <<<< Warning %3d: %s in %s!   (%4d)\n", number, text, m.routineName,
                     value);
        break;
    case Detail::Text:
        // The temporary EchoedText lives until the end of this full expression, long enough for
        // fprintf to read its text.
        std::fprintf(out, " <<<< Warning %3d: %s in %s!   (%s)\n", number, text, m.routineName,
                     echoedText(detailText).text);
        break;
    }
}

} // namespace

const char* warningText(const PlotContext* ctx, int number) {
    if (number >= 1 && number <= 58) return warningTable[number];
    // The result points into the context, so a later setUserMessage changes what it reads. Numbers
    // 59 to 100, 0 and negative ones fall through to the blank entry.
    if (number > 100) return ctx->message.userWarningText;
    return warningTable[0];
}

void warn(PlotContext* ctx, int number) {
    raise(ctx, number, warningText(ctx, number), Detail::None, 0, nullptr);
}

void warnInt(PlotContext* ctx, int number, int value) {
    raise(ctx, number, warningText(ctx, number), Detail::Int, value, nullptr);
}

void warnText(PlotContext* ctx, int number, const char* detail) {
    raise(ctx, number, warningText(ctx, number), Detail::Text, 0, detail);
}

void warnMessage(PlotContext* ctx, int number, const char* text) {
    raise(ctx, number, text != nullptr ? text : "", Detail::None, 0, nullptr);
}

void setUserMessage(PlotContext* ctx, const char* text) {
    copyText(ctx->message.userWarningText, text, 80);
}

EchoedText echoedText(const char* text) {
    // Zero-filled, which supplies the terminator in every case: with 81 characters given, 80 are
    // copied, the dots take indices 80 to 82 and index 83 stays 0.
    EchoedText echo{};
    if (text == nullptr) return echo;
    int n = 0;
    for (; n < echoedTextLimit && text[n] != '\0'; ++n) {
        // Compared as unsigned, since bytes from 128 up would be negative where char is signed and
        // would be blanked as control codes.
        const auto c = static_cast<unsigned char>(text[n]);
        echo.text[n] = c < 32 || c == 127 ? ' ' : text[n];
    }
    if (text[n] != '\0') std::memcpy(echo.text + n, "...", 3);
    return echo;
}

void openErrorFile(PlotContext* ctx) {
    MessageState& m = ctx->message;
    OutputState& o = ctx->output;
    // The last case keeps warnings out of the plot data when the plot itself goes to standard
    // output.
    bool required = m.errorFileForced == 1 || m.errorFileMode != 0 ||
                    (ctx->session.plotLevel != 0 && plotFileIsStandardOutput(ctx));
    if (!required || m.errorFileOpen) return;

    bool toNull = false;
    // errorFileNameSet stays unset, so each new attempt starts again from the default name.
    if (!m.errorFileNameSet)
        copyText(m.errorFileName, "kalvot.err", 256);
    else
        toNull = std::strncmp(m.errorFileName, "/dev/null", 9) == 0;

    lockLibrary(0);
    // Mode 2 appends to the existing file and the null device keeps nothing, so neither needs a
    // versioned name. This early return has to make the closing lockLibrary call itself.
    if (!toNull && m.errorFileMode != 2 && versionedFileName(ctx, m.errorFileName) != 0) {
        lockLibrary(1);
        return;
    }
    FILE* file = std::fopen(m.errorFileName, m.errorFileMode == 2 ? "a" : "w");
    lockLibrary(1);
    // errorFileOpen is still 0 here, so the next printed warning tries to open the file again.
    if (file == nullptr) return;
    o.errorStream = file;
    o.warningStream = file;
    m.errorFileOpen = 1;
}

int checkRange(PlotContext* ctx, int value, int lo, int hi) {
    // An upper bound below the lower one means no upper bound: with lo 1 and hi 0, 500 passes and
    // 0 fails.
    if (value >= lo && (value <= hi || hi < lo)) return 0;
    warnInt(ctx, 2, value);
    return 1;
}

bool arraysGiven(long long count, std::initializer_list<const void*> arrays) {
    if (count < 1) return true;
    for (const void* array : arrays)
        if (array == nullptr) return false;
    return true;
}

int checkArrays(PlotContext* ctx, long long count, std::initializer_list<const void*> arrays) {
    if (arraysGiven(count, arrays)) return 0;
    warn(ctx, 2);
    return 1;
}

int checkDate(PlotContext* ctx, int day, int month, int year) {
    bool bad = true;
    int detail = 0;
    // The first failing test decides the value reported: day 30 in month 2 reports 30, while day
    // 30 in month 13 reports 13.
    if (day < 1 || day > 31)
        detail = day;
    else if (month < 1 || month > 12)
        detail = month;
    else if (year < 1000)
        detail = year;
    else if (month == 2 && (day > 29 || (day == 29 && !isLeapYear(year))))
        detail = day;
    else
        bad = false;
    if (!bad) return 0;
    warnInt(ctx, 2, detail);
    return 1;
}

} // namespace kalvot
