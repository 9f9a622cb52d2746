/*
 * Gathers polygons in a growing store on the context and writes them as one text file in PLY
 * format. plyAddPolygon makes the store on first use, ensures room, then appends the face and
 * those vertices not yet held. plyfin turns collecting off, settles the file name and calls
 * writePly, which writes header, vertices and faces in that order and frees the store even when
 * the file could not be made. Faces refer to vertices by index, so a stored vertex must keep its
 * place.
 */
#include "threed/ply_export.h"

#include "kalvot.h"
#include "kernel/device_services.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "output/plot_stream.h"
#include "threed/array_growth.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kalvot {

namespace {

constexpr int vertexStep = 10000;
constexpr int faceWordStep = 40000;
constexpr int maxFileName = 256;
constexpr int maxObjectName = 80;

bool createStore(PlotContext* ctx) {
    auto* store = static_cast<PlyStore*>(rtl::allocateZeroed(1, sizeof(PlyStore)));
    if (store == nullptr) return false;
    // Set on the context before the arrays exist, so freePlyStore can release a half-made store.
    // The zeroed memory leaves missing arrays null, which free accepts.
    ctx->plyStore = store;
    if (!growArray(store->x, vertexStep) || !growArray(store->y, vertexStep) ||
        !growArray(store->z, vertexStep) || !growArray(store->red, vertexStep) ||
        !growArray(store->green, vertexStep) || !growArray(store->blue, vertexStep) ||
        !growArray(store->faceWords, faceWordStep)) {
        freePlyStore(ctx);
        return false;
    }
    store->vertexCapacity = vertexStep;
    store->faceWordCapacity = faceWordStep;
    return true;
}

// Room for a face of n vertices, in steps of the fixed sizes.
bool makeRoom(PlyStore* s, int n) {
    // One step is enough, since a face needs at most 256 words and 255 vertices. With 39996 words
    // used, a triangle takes 4 more, reaches 40000 and makes the array grow to 80000.
    if (s->faceWordCount + 1 + n >= s->faceWordCapacity) {
        const int capacity = s->faceWordCapacity + faceWordStep;
        if (!growArray(s->faceWords, capacity)) return false;
        s->faceWordCapacity = capacity;
    }
    if (s->vertexCount + n >= s->vertexCapacity) {
        const int capacity = s->vertexCapacity + vertexStep;
        // Arrays that grew before one failed are only larger; the capacity stays.
        if (!growArray(s->x, capacity) || !growArray(s->y, capacity) ||
            !growArray(s->z, capacity) || !growArray(s->red, capacity) ||
            !growArray(s->green, capacity) || !growArray(s->blue, capacity))
            return false;
        s->vertexCapacity = capacity;
    }
    return true;
}

// The colour byte of a fraction: the low 8 bits of the rounded value (0 for what is not a
// number or out of the integers' range).
uint8_t colourByte(float fraction) {
    // 0.5 gives 128 and 1.0 gives 255, while 1.1 gives 281 and wraps to 25: fractions above 1 are
    // not held at 255.
    const double v = std::trunc(static_cast<double>(fraction) * 255.0 + 0.5);
    // Tested before the cast, because converting a double outside the range of int32_t, or one
    // that is not a number, is undefined.
    if (!(std::fabs(v) < 2147483648.0)) return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(v) & 0xFF);
}

// The index of the first stored vertex equal to this one, or -1.
int findVertex(const PlyStore* s, float x, float y, float z, uint8_t r, uint8_t g, uint8_t b) {
    // Colour is part of the match, so one position with two colours is stored twice. The search is
    // linear, so adding a polygon costs more as the store fills. A coordinate that is not a number
    // equals nothing and is stored anew each time.
    for (int i = 0; i < s->vertexCount; ++i)
        if (s->x[i] == x && s->y[i] == y && s->z[i] == z && s->red[i] == r && s->green[i] == g &&
            s->blue[i] == b)
            return i;
    return -1;
}

void writeLine(PlotStream* f, std::string_view text) {
    streamWrite(f, text);
    streamPut(f, '\n');
}

void writeElementLine(PlotStream* f, std::string_view name, int count) {
    streamWrite(f, "element ");
    streamWrite(f, name);
    streamPut(f, ' ');
    streamInt(f, count);
    streamPut(f, '\n');
}

// The object's name in the header's comment line: a control character would end the line.
void writeObjectComment(PlotStream* f, const char* objectName) {
    char name[maxObjectName + 1];
    copyText(name, objectName, maxObjectName);
    // Without the cast, bytes from 128 up would be negative where char is signed and would be
    // blanked too.
    for (char* c = name; *c != '\0'; ++c)
        if (static_cast<unsigned char>(*c) < 32 || *c == 127) *c = ' ';
    streamWrite(f, "comment object: ");
    writeLine(f, name);
}

void writeHeader(PlotStream* f, const char* objectName, int vertices, int faces) {
    writeLine(f, "ply");
    writeLine(f, "format ascii 1.0");
    writeLine(f, "comment author: Kalvot");
    writeObjectComment(f, objectName);
    writeElementLine(f, "vertex", vertices);
    // The property lines must keep the order in which writeVertex puts out its values.
    writeLine(f, "property float x");
    writeLine(f, "property float y");
    writeLine(f, "property float z");
    writeLine(f, "property uchar red");
    writeLine(f, "property uchar green");
    writeLine(f, "property uchar blue");
    writeElementLine(f, "face", faces);
    writeLine(f, "property list uchar int vertex_indices");
    writeLine(f, "end_header");
}

// A coordinate as "%f" writes it: six decimals.
void writeCoordinate(PlotStream* f, float value) {
    // The largest float needs 39 digits, a sign, a point and six decimals, 47 characters in all.
    // to_chars ignores the locale, so the decimal sign stays a point, and it adds no terminating
    // zero, hence the length passed on.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                   std::chars_format::fixed, 6);
    streamWrite(f, text, static_cast<size_t>(end.ptr - text));
}

void writeVertex(PlotStream* f, const PlyStore* s, int i) {
    writeCoordinate(f, s->x[i]);
    streamPut(f, ' ');
    writeCoordinate(f, s->y[i]);
    streamPut(f, ' ');
    writeCoordinate(f, s->z[i]);
    for (const uint8_t byte : {s->red[i], s->green[i], s->blue[i]}) {
        streamPut(f, ' ');
        streamInt(f, byte);
    }
    streamPut(f, '\n');
}

// The face whose count stands at faceWords[at]; the position after it.
int writeFace(PlotStream* f, const PlyStore* s, int at) {
    const int n = s->faceWords[at];
    streamInt(f, n);
    for (int k = 1; k <= n; ++k) {
        streamPut(f, ' ');
        streamInt(f, s->faceWords[at + k]);
    }
    streamPut(f, '\n');
    // Steps over the count and its n indices: after a triangle at 0 the next face stands at 4.
    return at + 1 + n;
}

void writePlyFile(PlotStream* f, const PlyStore* s, const char* objectName) {
    // Without a store the header still goes out, with both counts 0.
    writeHeader(f, objectName, s == nullptr ? 0 : s->vertexCount, s == nullptr ? 0 : s->faceCount);
    if (s == nullptr) return;
    for (int i = 0; i < s->vertexCount; ++i) writeVertex(f, s, i);
    for (int at = 0, face = 0; face < s->faceCount; ++face) at = writeFace(f, s, at);
}

} // namespace

void freePlyStore(PlotContext* ctx) {
    PlyStore* s = ctx->plyStore;
    if (s == nullptr) return;
    std::free(s->x);
    std::free(s->y);
    std::free(s->z);
    std::free(s->red);
    std::free(s->green);
    std::free(s->blue);
    std::free(s->faceWords);
    std::free(s);
    ctx->plyStore = nullptr;
}

void plyAddPolygon(PlotContext* ctx, const float* x, const float* y, const float* z, const float* r,
                   const float* g, const float* b, int n, int* status) {
    *status = 0;
    if (n < 3 || n > plyMaxFaceVertices) return;
    if (ctx->plyStore == nullptr && !createStore(ctx)) {
        *status = 1;
        return;
    }
    PlyStore* s = ctx->plyStore;
    if (!makeRoom(s, n)) {
        *status = 1;
        return;
    }
    // Nothing from here on can fail, so a face is stored whole or not at all. Triangles A B C and
    // C B D, with equal colours at the shared corners, give the words 3 0 1 2 3 2 1 3 and four
    // vertices.
    s->faceWords[s->faceWordCount++] = n;
    for (int i = 0; i < n; ++i) {
        const uint8_t red = colourByte(r[i]);
        const uint8_t green = colourByte(g[i]);
        const uint8_t blue = colourByte(b[i]);
        int index = findVertex(s, x[i], y[i], z[i], red, green, blue);
        if (index < 0) {
            index = s->vertexCount++;
            s->x[index] = x[i];
            s->y[index] = y[i];
            s->z[index] = z[i];
            s->red[index] = red;
            s->green[index] = green;
            s->blue[index] = blue;
        }
        s->faceWords[s->faceWordCount++] = index;
    }
    ++s->faceCount;
}

void writePly(PlotContext* ctx, const char* fileName, const char* objectName, int mode,
              int* status) {
    *status = 0;
    if (mode == 0) {
        PlotStream* f = openPlotStream(ctx, fileName);
        if (f == nullptr) {
            *status = 1;
        } else {
            writePlyFile(f, ctx->plyStore, objectName);
            closePlotStream(f);
        }
    }
    freePlyStore(ctx);
}

} // namespace kalvot

using namespace kalvot;

extern "C" void plyfin(const char* fileName, const char* objectName) {
    PlotContext* ctx = enterRoutine(1, 3, "plyfin");
    if (ctx == nullptr) return;
    if (ctx->axisSystem.plyOutputOn == 0) {
        warnMessage(ctx, 191, "Output to PLY format is not enabled");
        return;
    }
    // Cleared before anything can fail, so a second call gets warning 191 even when no file was
    // made.
    ctx->axisSystem.plyOutputOn = 0;
    char file[maxFileName + 1];
    char object[maxObjectName + 1];
    copyText(file, fileName, maxFileName);
    copyText(object, objectName, maxObjectName);
    // The path from here runs straight to lockLibrary(1), and the warnings wait until after it.
    lockLibrary(0);
    // Takes the local copy, since the caller's name is const. A nonzero result is itself the
    // number of the warning given below.
    const int refused = versionedFileName(ctx, file);
    int status = 0;
    // A refused name ends the collection all the same: kalfin frees what stays.
    if (refused == 0) writePly(ctx, file, object, 0, &status);
    lockLibrary(1);
    if (refused != 0)
        warn(ctx, refused);
    else if (status != 0)
        warn(ctx, 36);
}
