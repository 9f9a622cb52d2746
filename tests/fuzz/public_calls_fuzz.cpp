// Any sequence of public calls with any arguments, in any order and at any level, on the file
// devices, headless, with the files in the target's directory: every sequence ends in warnings,
// never in a crash or a hang, the level stays within 0 to 3 and kalfin always ends the plot. Two
// settings that no routine makes (PLY output, the 3-D clipping) and surface polygons, which
// no routine of the interface draws, are reached through the engine so that zbfini, zbffin and
// plyfin have something to work on. Each input starts with a new state block and an empty
// directory.
// Input: calls, each an operation byte and its arguments. A float is a byte choosing NaN, an
// infinity, a huge, tiny or negative zero value or raw bits, else 16 bits at one of four scales;
// an integer a byte choosing a bound, -1, raw bits or 16 bits; a count a byte choosing a
// negative, small or large number of elements that follow; a text the bytes up to an LF; a file
// name a byte choosing among the plot files, the input file and names that cannot be read: a
// missing file, a directory, a pipe that nobody writes, a socket and a device that never ends
// (through a link in the directory, so that a writer given the name makes a version beside it).
// An operation byte from 144 to 191 passes null in place of the call's arrays: every routine
// answers that with a warning.
#include "answer_boxes.h"
#include "common/socket_file.h"
#include "devices/device_codes.h"
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "raster/file_type.h"
#include "raster/image_readers.h"
#include "threed/surfaces_3d.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* fileDevices[] = {"GKSM", "CGM", "HPGL", "HPA4", "HPA1", "POST", "PSCL",
                                       "EPS",  "PS",  "PDF",  "TIFF", "IMAG", "VIRT", "PNG",
                                       "PPM",  "BMP", "GIF",  "WMF",  "JAVA", "SVG",  "IPE"};
constexpr const char* projections[] = {"CYLI", "MERC", "EQUA", "MOLL", "AITO", "HAMM", "WINK",
                                       "SANS", "ELLI", "CONF", "ALBE", "POLY", "CONI", "GNOM",
                                       "ORTH", "STER", "AZIM", "LAMB", "MYPR", "UTM"};
constexpr const char* fileNames[] = {"kalvot.met", "kalvot.cgm", "kalvot.png", "kalvot.gif",
                                     "kalvot.bmp", "kalvot.tif", "kalvot.ppm", "kalvot.wmf",
                                     "kalvot.psc", "kalvot.img", "kalvot.pdf", "input",
                                     "missing",    "",           ".",          "kalvot_1.met",
                                     "fifo",       "socket",     "zero"};
constexpr const char* fontNames[] = {
    "Times-Roman", "Helvetica-Bold", "Symbol",         "Courier", "Arial", "COMP", "SIMP",
    "HELV",        "input",          "DejaVuSans.ttf", "",        ".",     "fifo", "zero"};

class Calls {
public:
    Calls(const uint8_t* data, size_t size) : in_(data, size) {}

    float number() {
        const uint8_t b = in_.byte();
        switch (b) {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return -std::numeric_limits<float>::infinity();
        case 3:
            return std::numeric_limits<float>::max();
        case 4:
            return -std::numeric_limits<float>::max();
        case 5:
            return 1e20f;
        case 6:
            return std::numeric_limits<float>::denorm_min();
        case 7:
            return -0.0f;
        case 8:
            return in_.take<float>();
        default:
            break;
        }
        constexpr float scales[4] = {1.0f, 0.01f, 100.0f, 100000.0f};
        return static_cast<float>(in_.take<int16_t>()) * scales[b % 4];
    }
    int integer() {
        switch (const uint8_t b = in_.byte()) {
        case 0:
            return INT_MIN;
        case 1:
            return INT_MAX;
        case 2:
            return -1;
        case 3:
            return in_.take<int32_t>();
        default:
            return b < 128 ? b - 64 : in_.take<int16_t>();
        }
    }
    // A number of elements: negative, none, a few, or many (the caller then gives that many).
    int count() {
        constexpr int large[8] = {INT_MIN, -1000, -1, 300, 1000, 5000, 20000, 65535};
        const uint8_t b = in_.byte();
        return b < 8 ? large[b] : b - 8;
    }
    std::vector<float> numbers(int n) {
        std::vector<float> v(static_cast<size_t>(std::max(n, 0)));
        for (float& x : v) x = number();
        return v;
    }
    std::vector<int> integers(int n) {
        std::vector<int> v(static_cast<size_t>(std::max(n, 0)));
        for (int& x : v) x = integer();
        return v;
    }
    std::string text() { return std::string(in_.line()); }
    const char* name() { return fileNames[in_.byte() % std::size(fileNames)]; }
    template <size_t N> const char* keyword(const char* const (&list)[N]) {
        const uint8_t b = in_.byte();
        if (b < N) return list[b];
        keyword_ = text(); // any bytes, mostly an unknown keyword
        return keyword_.c_str();
    }
    uint8_t byte() { return in_.byte(); }
    // The array as the call passes it: null when the operation byte asked for that.
    template <class T> T* array(std::vector<T>& v) const {
        return nullArrays_ ? nullptr : v.data();
    }
    template <class T> T* array(T* p) const { return nullArrays_ ? nullptr : p; }
    bool done() const { return in_.rest().empty(); }
    // Up to 4096 bytes of the input, written to the file "input".
    void writeInputFile() {
        const size_t n = std::min<size_t>(in_.take<uint16_t>() % 4097, in_.rest().size());
        const std::string_view bytes = in_.rest().substr(0, n);
        for (size_t i = 0; i < n; ++i) in_.byte();
        std::FILE* f = std::fopen("input", "wb");
        FUZZ_CHECK(f != nullptr);
        if (n > 0) std::fwrite(bytes.data(), 1, n, f);
        std::fclose(f);
    }

    void call();

private:
    FuzzInput in_;
    std::string keyword_;
    bool nullArrays_ = false;
};

PlotContext* context() {
    return kalvot::currentPlotContext();
}

void surfacePolygon(Calls& c) {
    const int n = 3 + c.byte() % 6;
    std::vector<float> x = c.numbers(n), y = c.numbers(n), z = c.numbers(n);
    std::vector<float> r = c.numbers(n), g = c.numbers(n), b = c.numbers(n);
    const int colour = c.integer();
    PlotContext* ctx = context();
    if (ctx == nullptr || ctx->session.plotLevel == 0 || kalvot::checkZBuffer(ctx, 0) != 0) return;
    kalvot::surfaceTriangle3d(ctx, x.data(), y.data(), z.data(), r.data(), g.data(), b.data(), n,
                              colour);
}

void Calls::call() {
    const uint8_t code = byte();
    const int operation = code % 48;
    nullArrays_ = code >= 144 && code < 192;
    switch (operation) {
    case 0: {
        metafl(keyword(fileDevices));
        // Any other text may name a screen window ("XWIN", "CONS", "MET1" to "MET9", "GL"),
        // whose plot waits at its end for a window that cannot be shown here and ends the
        // process: the plot goes to a file instead.
        const PlotContext* ctx = context();
        if (ctx != nullptr) {
            const kalvot::DeviceFamily family = kalvot::familyOf(ctx->session.deviceCode);
            if (family == kalvot::DeviceFamily::Screen || family == kalvot::DeviceFamily::OpenGl)
                metafl("GKSM");
        }
        break;
    }
    case 1:
        dorude();
        break;
    case 2:
        kalfin();
        break;
    case 3: {
        const std::vector<float> v = numbers(8);
        graf(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
    }
    case 4:
        endgrf();
        break;
    case 5: {
        const std::vector<float> v = numbers(12);
        graf3d(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
        break;
    }
    case 6: {
        const std::vector<float> v = numbers(9);
        grfini(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        break;
    }
    case 7:
        grffin();
        break;
    case 8:
        projct(keyword(projections));
        break;
    case 9: {
        const std::vector<float> v = numbers(8);
        grafmp(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        break;
    }
    case 10:
    case 11: {
        const int n = count();
        std::vector<float> x = numbers(n), y = numbers(n);
        (operation == 10 ? curvmp : curve)(array(x), y.data(), n);
        break;
    }
    case 12: {
        const int n = count();
        std::vector<int> x = integers(n), y = integers(n);
        areaf(x.data(), array(y), n);
        break;
    }
    case 13: {
        const int x = integer(), y = integer();
        messag(text().c_str(), x, y);
        break;
    }
    case 14:
        nlmess(text().c_str());
        break;
    case 15:
        height(integer());
        break;
    case 16:
        angle(integer());
        break;
    case 17:
        if (byte() & 1)
            complx();
        else
            kalalf();
        break;
    case 18:
    case 19:
    case 20:
    case 21: {
        // The font routines, each given a font name.
        void (*const fonts[])(const char*) = {psfont, winfnt, tffont, BMPFNT};
        fonts[operation - 18](keyword(fontNames));
        break;
    }
    case 22:
        zbfini();
        break;
    case 23:
        zbffin();
        break;
    case 24: {
        const int n = count();
        std::vector<float> x = numbers(n), y = numbers(n);
        // The caller's promise: the triangle arrays hold nmax values.
        const int wanted = integer();
        const int nmax = wanted > 200000 ? 2 * std::max(n, 0) + 1 : wanted;
        std::vector<int> i1(static_cast<size_t>(std::max(nmax, 0))), i2(i1), i3(i1);
        const int triangles = triang(array(x), y.data(), n, array(i1), i2.data(), i3.data(), nmax);
        FUZZ_CHECK(triangles >= 0 && triangles <= std::max(nmax, 0));
        break;
    }
    case 25:
        if (byte() & 1)
            imgini();
        else
            imgfin();
        break;
    case 26: {
        const int x = integer(), y = integer(), colour = integer();
        if (byte() & 1) {
            wpixel(x, y, colour);
        } else {
            int value = 0;
            rpixel(x, y, array(&value));
        }
        break;
    }
    case 27: {
        // Rectangles of w x h pixels, each side up to 127 or negative.
        const auto w = static_cast<int8_t>(byte()), h = static_cast<int8_t>(byte());
        const int x = integer(), y = integer();
        std::vector<unsigned char> pixels(static_cast<size_t>(std::max<int>(w, 0)) *
                                          static_cast<size_t>(std::max<int>(h, 0)));
        for (unsigned char& p : pixels) p = byte();
        if (byte() & 1)
            wpixls(array(pixels), x, y, w, h);
        else
            rpixls(array(pixels), x, y, w, h);
        break;
    }
    case 28: {
        const int n = count(), x = integer(), y = integer();
        std::vector<unsigned char> pixels(static_cast<size_t>(std::max(n, 0)));
        for (unsigned char& p : pixels) p = byte();
        if (byte() & 1)
            wpxrow(array(pixels), x, y, n);
        else
            rpxrow(array(pixels), x, y, n);
        break;
    }
    case 29:
        if (byte() & 1)
            rimage(name());
        else
            wimage(name());
        break;
    case 30: {
        const char* file = name();
        const int n = count(), mode = integer();
        std::vector<short> values(static_cast<size_t>(std::max(n, 0)));
        const int stored = ldimg(file, array(values), n, mode);
        FUZZ_CHECK(stored >= 0);
        break;
    }
    case 31: {
        const char* file = name();
        const std::vector<float> v = numbers(6);
        mapimg(file, v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    case 32:
        wtiff(name());
        break;
    case 33: {
        // An image of more than a million pixels is not put onto a PostScript or PDF page: the
        // page raster takes its declared size, and writing it is the work of all its pixels.
        const char* file = name();
        const PlotContext* ctx = context();
        int width = 0, height = 0;
        const int type = kalvot::detectFileType(nullptr, file, &width, &height);
        const bool page =
            ctx != nullptr && ctx->session.deviceCode >= 501 && ctx->session.deviceCode <= 600;
        if (!page || !kalvot::imageFileType(type) ||
            static_cast<long long>(width) * height <= 1 << 20)
            incfil(file);
        break;
    }
    case 34: {
        const std::string object = text();
        plyfin(name(), object.c_str());
        break;
    }
    case 35:
        writeInputFile();
        break;
    case 36: {
        const float r = number(), g = number(), b = number();
        if (byte() & 1)
            setrgb(r, g, b);
        else
            color(text().c_str());
        break;
    }
    case 37: {
        const int n = integer();
        if (byte() & 1) {
            lintyp(n);
        } else {
            linwid(n);
        }
        break;
    }
    case 38: {
        const int x = integer(), y = integer(), w = integer(), h = integer();
        const float a = number();
        if (byte() & 1) {
            shlrct(x, y, w, h, a);
        } else {
            const std::string shieldClass = text();
            shield(shieldClass.c_str(), text().c_str());
        }
        break;
    }
    case 39: {
        const int id = integer();
        const float x = number(), y = number(), z = number();
        litpos(id, x, y, z, text().c_str());
        light(byte() & 1 ? "ON" : "OFF");
        break;
    }
    case 40: {
        const std::vector<float> v = numbers(4);
        const int side = integer(), at = integer();
        if (byte() & 1)
            xaxmap(v[0], v[1], v[2], v[3], text().c_str(), side, at);
        else
            yaxmap(v[0], v[1], v[2], v[3], text().c_str(), side, at);
        break;
    }
    case 41: {
        const float x = number(), y = number();
        if (byte() & 1)
            xmove(x, y);
        else
            xdraw(x, y);
        break;
    }
    case 42: {
        const int x1 = integer(), y1 = integer(), x2 = integer(), y2 = integer();
        line(x1, y1, x2, y2);
        pagera();
        break;
    }
    case 43: {
        const int order = integer(), points = integer();
        splmod(order, points);
        barwth(number());
        break;
    }
    case 44: {
        const int n = count();
        std::vector<int> pattern = integers(n);
        myline(array(pattern), n);
        break;
    }
    case 45:
        surfacePolygon(*this);
        break;
    case 46: {
        // The settings no routine makes.
        const uint8_t b = byte();
        if (PlotContext* ctx = context()) {
            ctx->axisSystem.plyOutputOn = b & 1;
            ctx->view3d.clipMode3d = (b >> 1) % 3;
        }
        break;
    }
    default:
        if (byte() & 1)
            erase();
        else
            sendbf();
        break;
    }
}

// The names of the directory that are no regular files.
void makeIrregularFiles() {
    FUZZ_CHECK(::mkfifo("fifo", 0600) == 0);
    FUZZ_CHECK(::symlink("/dev/zero", "zero") == 0);
    FUZZ_CHECK(makeSocketFile("socket"));
}

void removeFiles() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fuzzDirectory().path(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzDirectory(true);
    silenceConsole();
    answerEveryBox();
    // Warnings and end banners go to standard output: unread here, and slow to a terminal.
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    makeIrregularFiles();
    Calls calls(data, size);
    for (int n = 0; n < 200 && !calls.done(); ++n) {
        calls.call();
        if (const PlotContext* ctx = context())
            FUZZ_CHECK(ctx->session.plotLevel >= 0 && ctx->session.plotLevel <= 3);
    }
    if (const PlotContext* ctx = context(); ctx != nullptr && ctx->session.plotLevel != 0) {
        kalfin();
        FUZZ_CHECK(ctx->session.plotLevel == 0);
    }
    int status = 0;
    kalvot::plotContextStore(kalvot::StoreFree, &status);
    removeFiles();
    return 0;
}
