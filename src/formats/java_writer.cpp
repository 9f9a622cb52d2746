#include "formats/java_writer.h"

#include "devices/device_dispatch.h"
#include "devices/device_operations.h"
#include "devices/device_units.h"
#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "kernel/clock_version.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "output/plot_stream.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace kalvot {

namespace {

constexpr size_t maxClassName = 60;

// Java's reserved words and literals, which are no identifiers (nor is a lone "_"), and the
// words that are identifiers but name no class ("var", "record", ...).
constexpr std::string_view reservedWords[] = {
    "permits",      "record",   "sealed",     "var",     "yield",      "_",       "abstract",
    "assert",       "boolean",  "break",      "byte",    "case",       "catch",   "char",
    "class",        "const",    "continue",   "default", "do",         "double",  "else",
    "enum",         "extends",  "false",      "final",   "finally",    "float",   "for",
    "goto",         "if",       "implements", "import",  "instanceof", "int",     "interface",
    "long",         "native",   "new",        "null",    "package",    "private", "protected",
    "public",       "return",   "short",      "static",  "strictfp",   "super",   "switch",
    "synchronized", "this",     "throw",      "throws",  "transient",  "true",    "try",
    "void",         "volatile", "while",
};

bool isIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

size_t filePartStart(std::string_view name) {
    size_t separator = name.find_last_of("/\\:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

void writeNumbers(PlotStream* file, const char* before, const int* numbers, int count,
                  const char* after) {
    streamWrite(file, before);
    for (int i = 0; i < count; ++i) {
        if (i > 0) streamPut(file, ',');
        streamInt(file, numbers[i]);
    }
    streamWrite(file, after);
}

// The drawing is split into methods and the methods into nested classes, so that any plot
// compiles: javac refuses a method of more than 64 KB of bytecode (a drawing statement takes at
// most 20 bytes) and a class of more than 65535 constants (each method it calls takes three).
constexpr int statementsPerMethod = 1000;
constexpr int methodsPerClass = 1000;

// Nested class n: the applet's class name, "_part" and n, which is never the applet's own.
void writeClassName(PlotContext* ctx, int n) {
    char className[maxClassName + 1];
    javaClassName(ctx->output.plotFileName, className, maxClassName);
    PlotStream* file = ctx->output.plotFile;
    streamWrite(file, className);
    streamWrite(file, "_part");
    streamInt(file, n);
}

void openClass(PlotContext* ctx) {
    OutputState& o = ctx->output;
    ++o.javaClassCount;
    o.javaMethodCount = 0;
    streamWrite(o.plotFile, "static final class ");
    writeClassName(ctx, o.javaClassCount);
    streamWrite(o.plotFile, " {\n");
}

// The open nested class's draw method, which calls its drawing methods in order and then the
// next class's, and the end of the class.
void closeClass(PlotContext* ctx, bool next) {
    OutputState& o = ctx->output;
    PlotStream* file = o.plotFile;
    streamWrite(file, "static void draw(Graphics g) {\n");
    for (int i = 1; i <= o.javaMethodCount; ++i) {
        streamWrite(file, "  draw");
        streamInt(file, i);
        streamWrite(file, "(g);\n");
    }
    if (next) {
        streamWrite(file, "  ");
        writeClassName(ctx, o.javaClassCount + 1);
        streamWrite(file, ".draw(g);\n");
    }
    streamWrite(file, "  }\n}\n");
}

// Before a drawing statement: paint holds the first statements, and when the open method is
// full the drawing goes on in a new one, through which paint draws the rest in order.
void beginStatement(PlotContext* ctx) {
    OutputState& o = ctx->output;
    if (o.javaStatementCount < statementsPerMethod) {
        ++o.javaStatementCount;
        return;
    }
    PlotStream* file = o.plotFile;
    if (o.javaClassCount == 0) {
        streamWrite(file, "  ");
        writeClassName(ctx, 1);
        streamWrite(file, ".draw(g);\n  }\n");
        openClass(ctx);
    } else {
        streamWrite(file, "  }\n");
        if (o.javaMethodCount == methodsPerClass) {
            closeClass(ctx, true);
            openClass(ctx);
        }
    }
    ++o.javaMethodCount;
    streamWrite(file, "static void draw");
    streamInt(file, o.javaMethodCount);
    streamWrite(file, "(Graphics g) {\n");
    o.javaStatementCount = 1;
}

void writeStatement(PlotContext* ctx, const char* before, const int* numbers, int count,
                    const char* after) {
    beginStatement(ctx);
    writeNumbers(ctx->output.plotFile, before, numbers, count, after);
}

} // namespace

void makeJavaFileName(char* name, int capacity) {
    std::string_view whole(name);
    size_t start = filePartStart(whole);
    size_t dot = whole.find_last_of('.');
    size_t end = dot != std::string_view::npos && dot >= start ? dot : whole.size();
    std::string stem(whole.substr(start, end - start));
    for (char& c : stem)
        if (!isIdentifierChar(c)) c = '_';
    // The class name gives way to the folder and the extension in the name's buffer.
    const size_t kept = start + (whole.size() - end);
    const size_t limit =
        std::min(maxClassName, static_cast<size_t>(capacity) > kept ? capacity - kept : 0);
    stem.resize(std::min(stem.size(), limit));
    bool reserved = std::find(std::begin(reservedWords), std::end(reservedWords), stem) !=
                    std::end(reservedWords);
    if (stem.empty() || reserved || (stem[0] >= '0' && stem[0] <= '9')) {
        stem.insert(stem.begin(), '_');
        stem.resize(std::min(stem.size(), std::max<size_t>(limit, 1)));
    }
    std::string made = std::string(whole.substr(0, start)) + stem + std::string(whole.substr(end));
    copyText(name, made.c_str(), capacity);
}

void javaClassName(const char* fileName, char* className, int capacity) {
    std::string_view name(fileName);
    name.remove_prefix(filePartStart(name));
    name = name.substr(0, std::min({name.find('.'), maxClassName, name.size()}));
    copyText(className, std::string(name).c_str(), capacity);
}

void javaStart(PlotContext* ctx) {
    const SessionState& s = ctx->session;
    PlotStream* file = ctx->output.plotFile;
    char version[64];
    int versionLength = formatVersion(version);
    char className[maxClassName + 1];
    javaClassName(ctx->output.plotFileName, className, maxClassName);
    streamWrite(file, "// KALVOT Java Metafile\n// Creator: KALVOT ");
    streamWrite(file, version, static_cast<size_t>(versionLength));
    streamWrite(file, "\n// Date   : ");
    streamWrite(file, dateString());
    streamWrite(file, ", ");
    streamWrite(file, timeString());
    int size[2] = {s.windowWidth, s.windowHeight};
    writeNumbers(file, "\n// Size   : ", size, 1, " ");
    writeNumbers(file, "", size + 1, 1, "\n\nimport java.applet.*;\nimport java.awt.*;\n\n");
    streamWrite(file, "public class ");
    streamWrite(file, className);
    streamWrite(file, " extends Applet {\npublic void paint(Graphics g) {\n");
    OutputState& o = ctx->output;
    o.javaStatementCount = o.javaMethodCount = o.javaClassCount = 0;
}

void javaPoint(PlotContext* ctx, int x, int y, int penCode) {
    int32_t* last = ctx->pen.lastDevicePoint;
    if (penCode == 2) {
        int line[4] = {last[0], last[1], x, y};
        writeStatement(ctx, "  g.drawLine (", line, 4, ");\n");
    }
    last[0] = x;
    last[1] = y;
}

void javaColour(PlotContext* ctx, int red, int green, int blue) {
    int rgb[3] = {red, green, blue};
    writeStatement(ctx, "  g.setColor (new Color (", rgb, 3, "));\n");
}

void javaFillRectangle(PlotContext* ctx, int x, int y, int width, int height) {
    int rect[4] = {x, y, width, height};
    writeStatement(ctx, "  g.fillRect (", rect, 4, ");\n");
}

void javaErase(PlotContext* ctx) {
    int rect[4] = {0, 0, ctx->session.windowWidth, ctx->session.windowHeight};
    writeStatement(ctx, "  g.clearRect (", rect, 4, ");\n");
}

void javaEnd(PlotContext* ctx) {
    PlotStream* file = ctx->output.plotFile;
    streamWrite(file, "  }\n");
    if (ctx->output.javaClassCount > 0) closeClass(ctx, false);
    streamWrite(file, "}\n");
}

namespace {

// The Java device in the dispatch: plot units in pixels of the page fitted into the window size,
// rows from the top.

void startJava(PlotContext* ctx) {
    SessionState& s = ctx->session;
    s.colourDepthBits = 24;
    javaStart(ctx);
    s.deviceScale = pageFit(s);
}

void moveDrawJava(PlotContext* ctx, float x, float y, int penCode) {
    const PixelPoint p = devicePixelOf(ctx->session, x, y);
    javaPoint(ctx, p.x, p.y, penCode);
}

void endJava(PlotContext* ctx, int*) {
    javaEnd(ctx);
}

// fillRect fills in the current colour: the rectangle's colour is made current first.
void fillRectangleJava(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    setColourDispatch(ctx, colour);
    const PixelRect r = pixelRectangle(ctx->session, x1, y1, x2, y2);
    javaFillRectangle(ctx, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
}

} // namespace

extern const DeviceOperations javaOperations = {
    .fileName = makeJavaFileName,
    .start = startJava,
    .moveDraw = moveDrawJava,
    .colour = colourAsRgb<javaColour>,
    .end = endJava,
    .erase = javaErase,
    .fillRectangle = fillRectangleJava,
};

} // namespace kalvot
