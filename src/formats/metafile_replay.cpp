#include "formats/metafile_replay.h"

#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "formats/cgm_words.h"
#include "kernel/plot_context.h"
#include "platform/regular_files.h"
#include "raster/file_type.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kalvot {

namespace {

// ---- GKSMET ----

constexpr int gksmetFieldWidth = 10;
constexpr int gksmetFieldsPerLine = 8;
// The writer ends a line before a field that would not fit into its 80 characters.
constexpr size_t gksmetRecordLength = 80;
constexpr int gksmetDraw = 2, gksmetMove = 3, gksmetEnd = 9, gksmetColourPrefix = 99;
// A colour index never needs more than two prefixes; more only have to stay out of range.
constexpr int gksmetOffsetLimit = 3 * 89;
// The picture's width and height in the first line are written with one decimal in 10
// characters: a size is at least 0.1 (but for 0.0, a picture without extent) and at most the
// largest number the field holds. Within these the scale of the replay stays finite.
constexpr double gksmetSmallestSize = 0.1, gksmetLargestSize = 99999999.9;

enum class LineRead { Line, End, TooLong };

// The next line without its line end (and a CR before it). A line longer than a record is
// refused after reading one character more than a record and its CR.
LineRead readLine(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
        if (line.size() > gksmetRecordLength) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > gksmetRecordLength) return LineRead::TooLong;
    return c != EOF || !line.empty() ? LineRead::Line : LineRead::End;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A field as the writer writes it, dd.ddddddd with a blank or a digit first: a sign, an
// exponent or any other character makes it no number of the format.
bool isGksmetField(std::string_view f) {
    if (!(f[0] == ' ' || isDigit(f[0])) || !isDigit(f[1]) || f[2] != '.') return false;
    return std::all_of(f.begin() + 3, f.end(), isDigit);
}

// A field dd.ddddddd: its integer part (the two characters before the point) and its fraction.
struct GksmetField {
    int integer;
    double fraction;
};
GksmetField gksmetField(std::string_view f) {
    long digits = 0;
    for (size_t i = 3; i < f.size(); ++i) digits = digits * 10 + (f[i] - '0');
    const int tens = f[0] == ' ' ? 0 : f[0] - '0';
    return {tens * 10 + (f[1] - '0'), static_cast<double>(digits) / 1e7};
}

// The picture's width or height from the first line, times 100: 0 when the field holds no
// number or 0, -1 when it holds one outside the sizes the header is written with.
// The number is read with a decimal point whatever the program's locale: after blanks, with a
// sign, in decimal or exponent form.
double pictureSize(const std::string& line, size_t at) {
    if (line.size() <= at) return 0.0;
    std::string_view field = std::string_view(line).substr(at, gksmetFieldWidth);
    const size_t start = field.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos) return 0.0;
    field.remove_prefix(start);
    if (field.size() > 1 && field[0] == '+' && field[1] != '-') field.remove_prefix(1);
    double v = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (error == std::errc::result_out_of_range) return -1.0;
    if (error != std::errc{} || v == 0.0) return 0.0;
    if (!(v >= gksmetSmallestSize && v <= gksmetLargestSize)) return -1.0;
    return v * 100.0;
}

struct GksmetReplay {
    PlotContext* ctx;
    float x, baseLine;
    double coordinates[2];
    int pending = 0;
    int penCode = gksmetMove; // points before the first pen code are moves
    int colourOffset = 0;

    void sendPending() {
        if (pending == 2)
            moveDrawDispatch(ctx, x + static_cast<float>(coordinates[0]),
                             baseLine - static_cast<float>(coordinates[1]), penCode);
        pending = 0;
    }

    void colour(int n) {
        sendPending();
        int index = n - 9 + colourOffset;
        colourOffset = 0;
        if (index == 256) index = 0;
        if (index < 0 || index > 255) return; // no colour the library writes
        const ColourState& c = ctx->colour;
        if (c.colourTableNumber >= ReversedRainbowTable &&
            c.colourTableNumber <= ReversedGreyTable && ctx->session.colourDepthBits > 8 &&
            (index == 0 || index == 255))
            index = 255 - index;
        if (ctx->output.replayOption == 0) setColourDispatch(ctx, index);
    }
};

// ---- CGM ----

constexpr int cgmLongForm = 31;

// The words of a CGM file and its elements, each with its parameters gathered.
struct CgmReader {
    std::FILE* file;
    int16_t record[cgmRecordWords] = {};
    int first = 1, position = 0;
    bool cutShort = false;

    bool next(int* word) {
        int16_t w = 0;
        if (cutShort || cgmNextWord(file, &w, &first, &position, record) != 0) {
            cutShort = true;
            return false;
        }
        *word = static_cast<uint16_t>(w);
        return true;
    }

    // The next element's class, id, parameter words (partitions of a long element joined) and
    // their length in bytes; false when the file ends first.
    bool element(int* cls, int* id, std::vector<int16_t>& parameters, size_t* bytes) {
        int header;
        if (!next(&header)) return false;
        *cls = extractBits16(4, header, 0, 0, 12);
        *id = extractBits16(7, header, 4, 0, 9);
        int length = extractBits16(5, header, 11, 0, 11);
        parameters.clear();
        *bytes = 0;
        bool more = false;
        do {
            if (length == cgmLongForm) {
                int word;
                if (!next(&word)) return false;
                more = (word & 0x8000) != 0;
                length = word & 0x7FFF;
            } else {
                more = false;
            }
            *bytes += static_cast<size_t>(length);
            for (int i = 0; i < (length + 1) / 2; ++i) {
                int word;
                if (!next(&word)) return false;
                parameters.push_back(static_cast<int16_t>(word));
            }
            length = cgmLongForm; // a following partition has its length word
        } while (more);
        return true;
    }
};

enum CgmElement { BeginMetafile, EndMetafile, ColourSelectionMode, Polyline, LineColour, Other };
CgmElement cgmElementOf(int cls, int id) {
    if (cls == 0 && id == 1) return BeginMetafile;
    if (cls == 0 && id == 2) return EndMetafile;
    if (cls == 2 && id == 2) return ColourSelectionMode;
    if (cls == 4 && id == 1) return Polyline;
    if (cls == 5 && id == 4) return LineColour;
    return Other;
}

// Whether an element's parameters are what the format gives it: COLOUR SELECTION MODE 0
// (indexed) or 1 (direct), POLYLINE whole points of two words each, LINE COLOUR an index byte or
// three colour bytes. The parameters of the other elements are not looked at.
bool cgmParametersHold(CgmElement e, const std::vector<int16_t>& p, size_t bytes, int mode) {
    switch (e) {
    case ColourSelectionMode:
        return !p.empty() && (p[0] == 0 || p[0] == 1);
    case Polyline:
        return bytes % 4 == 0;
    case LineColour:
        return bytes >= (mode == 1 ? 1u : 3u);
    default:
        return true;
    }
}

// A coordinate word in plot units times 2: signed, moved into the positive range in indexed
// colour mode.
double cgmCoordinate(int16_t word, int mode) {
    return word + (mode == 1 ? 32767.0 : 0.0);
}

// The line colour of the replay: an index in indexed mode, else black as the plot's foreground,
// white as its background and any other colour as it is.
void cgmLineColour(PlotContext* ctx, const std::vector<int16_t>& p, int mode) {
    if (ctx->output.replayOption != 0) return;
    int low, high;
    if (mode == 1) {
        splitWordToBytes(p[0], &low, &high);
        setColourDispatch(ctx, high < 0 ? high + 256 : high);
        return;
    }
    const int r = p[0] >> 8 & 0xFF, g = p[0] & 0xFF, b = p[1] >> 8 & 0xFF;
    if (r == 0 && g == 0 && b == 0)
        setColourDispatch(ctx, ctx->colour.foregroundIndex);
    else if (r == 255 && g == 255 && b == 255)
        setColourDispatch(ctx, ctx->colour.backgroundIndex);
    else
        setColourDispatch(ctx, rgbToColour(r / 255.0f, g / 255.0f, b / 255.0f));
}

} // namespace

int replayGksmet(PlotContext* ctx, const char* name, float x, float y, float w, float h) {
    // Read as the file was when opened: a file that grows meanwhile (the plot file that this
    // replay writes into) still ends.
    OpenFile f(name != nullptr ? rtl::openRegularFile(name, "r") : nullptr);
    if (!f) return ReplayCannotOpen;
    std::string line;
    const LineRead first = readLine(f.get(), line);
    if (first == LineRead::TooLong) return ReplayUnreadable;
    if (first == LineRead::End) return ReplayBadFormat;
    const double width = pictureSize(line, 0), height = pictureSize(line, gksmetFieldWidth);
    if (width < 0.0 || height < 0.0) return ReplayUnreadable;
    if (width == 0.0 || height == 0.0) return ReplayBadFormat;
    const double scale = std::min(w / width, h / height);
    const double factor = scale * std::max(width, height);
    GksmetReplay replay{ctx, x, static_cast<float>(y + height * scale), {0.0, 0.0}};
    for (LineRead read; (read = readLine(f.get(), line)) != LineRead::End;) {
        if (read == LineRead::TooLong) return ReplayUnreadable;
        for (int i = 0; i < gksmetFieldsPerLine; ++i) {
            const size_t at = static_cast<size_t>(i) * gksmetFieldWidth;
            if (line.size() < at + gksmetFieldWidth) break;
            const std::string_view text = std::string_view(line).substr(at, gksmetFieldWidth);
            if (!isGksmetField(text)) return ReplayUnreadable;
            const GksmetField field = gksmetField(text);
            switch (field.integer) {
            case 0:
            case 1:
                if (replay.pending == 2) replay.sendPending();
                replay.coordinates[replay.pending++] = (field.integer + field.fraction) * factor;
                break;
            case gksmetDraw:
            case gksmetMove:
                replay.penCode = field.integer;
                break;
            case gksmetEnd:
                replay.sendPending();
                return ReplayDone;
            case gksmetColourPrefix:
                replay.colourOffset = std::min(replay.colourOffset + 89, gksmetOffsetLimit);
                break;
            default:
                replay.colour(field.integer);
                break;
            }
        }
    }
    return ReplayIncomplete;
}

int replayCgm(PlotContext* ctx, const char* name, float x, float y, float w, float h) {
    OpenFile f(name != nullptr ? rtl::openRegularFile(name, "rb") : nullptr);
    if (!f) return ReplayCannotOpen;
    std::vector<int16_t> p;
    size_t bytes;
    int cls, id;
    // Pass 1: the extent of the polylines' points.
    CgmReader pass1{f.get()};
    int mode = 1;
    double extentX = 0.0, extentY = 0.0;
    for (;;) {
        if (!pass1.element(&cls, &id, p, &bytes)) return ReplayCutShort;
        const CgmElement e = cgmElementOf(cls, id);
        if (!cgmParametersHold(e, p, bytes, mode)) return ReplayUnreadable;
        if (e == EndMetafile) break;
        if (e == ColourSelectionMode) mode = p[0] == 1 ? 2 : 1;
        if (e != Polyline) continue;
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            const double px = std::trunc(cgmCoordinate(p[i], mode) / 2.0 + 0.5);
            const double py = std::trunc(cgmCoordinate(p[i + 1], mode) / 2.0 + 0.5);
            if (px > extentX) extentX = px + 1.0;
            if (py > extentY) extentY = py + 1.0;
        }
    }
    // Lines that never leave the axes give the picture no extent to scale.
    if (extentX == 0.0 || extentY == 0.0) return ReplayBadFormat;
    const double scale = std::min(w / extentX, h / extentY);
    const double baseLine = y + scale * extentY;
    std::rewind(f.get());
    // Pass 2: the lines and colours.
    CgmReader pass2{f.get()};
    mode = 1;
    for (;;) {
        if (!pass2.element(&cls, &id, p, &bytes)) return ReplayCutShort;
        const CgmElement e = cgmElementOf(cls, id);
        if (!cgmParametersHold(e, p, bytes, mode)) return ReplayUnreadable;
        switch (e) {
        case EndMetafile:
            return ReplayDone;
        case ColourSelectionMode:
            mode = p[0] == 1 ? 2 : 1;
            break;
        case Polyline:
            for (size_t i = 0; i + 1 < p.size(); i += 2) {
                const double px = cgmCoordinate(p[i], mode) / 2.0 * scale;
                const double py = cgmCoordinate(p[i + 1], mode) / 2.0 * scale;
                moveDrawDispatch(ctx, static_cast<float>(x + px), static_cast<float>(baseLine - py),
                                 i == 0 ? 3 : 2);
            }
            break;
        case LineColour:
            cgmLineColour(ctx, p, mode);
            break;
        default:
            break;
        }
    }
}

} // namespace kalvot
