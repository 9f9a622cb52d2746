// The public routines that read a file the caller names, on any bytes: the first byte of the
// input picks the reader, the other bytes are the file. ldimg loads it; incfil puts it into a
// PostScript plot (vector) or into the memory raster; tffont takes it as a TrueType font and
// BMPFNT as the COMP bitmap font of a fonts folder made for the run (the installation directory
// in KALVOT), each followed by a text in that font. Every input ends in warnings, never in a
// crash or a hang, and kalfin ends each plot. Before ldimg, the image's header as the file-type
// check parses it is set against what its reader loads: a header refused is refused by the
// reader with the same status, and an image loaded has the header's size. ldimg's size query is
// set against its load: a refused load has a refused query, a loaded image the query's count.
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "raster/file_type.h"
#include "raster/image_readers.h"
#include "raster/loaded_image.h"
#include "raster/tiff_file.h"
#include "raster_plot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

enum Reader { LoadImage, IncludeOnVector, IncludeOnRaster, TrueTypeFile, BdfFile, Readers };

// The header's answer (type, size, status) next to the reader's load of the file "input".
void headerAgreesWithLoad() {
    PlotContext* ctx = kalvot::enterRoutine(0, 3, "ldimg");
    FUZZ_CHECK(ctx != nullptr);
    int width = -1, height = -1, header = 1;
    const int type = kalvot::detectFileType(ctx, "input", &width, &height, &header);
    if (!kalvot::imageFileType(type)) return;
    FUZZ_CHECK(header <= 0);
    FUZZ_CHECK(header == 0 ? width > 0 && height > 0 : width == 0 && height == 0);
    if (type == kalvot::FileTiffFiveSamples) {
        // Counted only: the reader's status, or the elements the file yields.
        int count = 0;
        kalvot::readTiffFiveSamples("input", nullptr, 0, 1, &count);
        FUZZ_CHECK(header == 0 || count == header);
        return;
    }
    // Images larger than a million pixels are not loaded (the reader would set memory aside for
    // all of them); those the header refuses are, and are refused alike.
    if (header == 0 && static_cast<long long>(width) * height > 1 << 20) return;
    int status = 1;
    kalvot::readImageFile(ctx, type, "input", 0, 0, 0, 0, 0, &status);
    if (header != 0) FUZZ_CHECK(status == header);
    const LoadedImage* image = ctx->loadedImage;
    if (status == 0) {
        FUZZ_CHECK(image != nullptr);
        FUZZ_CHECK(image->width == width && image->height == height);
    } else {
        FUZZ_CHECK(image == nullptr);
    }
    kalvot::freeLoadedImage(ctx);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const TempDir& dir = fuzzDirectory(true);
    silenceConsole();
    // Warnings and end banners go to standard output: unread here.
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
    // Every COMP file of the fonts folder is the input.
    std::filesystem::create_directories(dir.path() / "fonts");
    for (const char* name : {"complx10", "complx12", "complx14", "complx18"})
        std::filesystem::create_symlink("../input",
                                        dir.path() / "fonts" / (std::string(name) + ".bdf"));
    ::setenv("KALVOT", dir.path().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int reader = data[0] % Readers;
    std::FILE* f = std::fopen("input", "wb");
    FUZZ_CHECK(f != nullptr);
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);

    if (reader == LoadImage) {
        headerAgreesWithLoad();
        // Three planes of 16-bit elements, or of bytes; the count first, then the image when it
        // is not large (else an array too small for it). The size query gives the load's answer:
        // a file it refuses is refused by the load into an array of any size, and a file it
        // counts loads into an array of that count.
        const int mode = data[0] & 0x80 ? -1 : 0;
        const int needed = ldimg("input", nullptr, 0, mode);
        FUZZ_CHECK(needed >= 0);
        const bool counted = needed > 0 && needed <= 1 << 20;
        std::vector<short> array(static_cast<size_t>(counted ? needed : 300));
        const int stored = ldimg("input", array.data(), static_cast<int>(array.size()), mode);
        if (counted) FUZZ_CHECK(stored == needed);
        if (needed == 0) FUZZ_CHECK(stored == 0);
    } else {
        PlotContext* ctx = openSmallPlot(reader == IncludeOnVector ? "POST" : "VIRT");
        FUZZ_CHECK(ctx->session.plotLevel == 1);
        switch (reader) {
        case IncludeOnVector: {
            // Images larger than a million pixels are not put onto the page: its raster takes
            // the image's declared size, and writing it is the work of all of its pixels.
            int width = 0, height = 0;
            const int type = kalvot::detectFileType(ctx, "input", &width, &height);
            if (!kalvot::imageFileType(type) || static_cast<long long>(width) * height <= 1 << 20)
                incfil("input");
            break;
        }
        case IncludeOnRaster:
            incfil("input");
            break;
        case TrueTypeFile:
            tffont("input");
            messag("Ag\x83?", 100, 300);
            break;
        default: {
            // A character height of 8 to 23 pixels on this page (small scales enlarge by 1.2).
            const float pixels = static_cast<float>(8 + data[0] / Readers % 16) + 0.5f;
            const float scale = ctx->session.deviceScale;
            height(static_cast<int>(pixels / (scale < 0.3f ? 1.2f * scale : scale)));
            BMPFNT("COMP");
            messag("Ag\x83?", 100, 300);
            break;
        }
        }
        kalfin();
        FUZZ_CHECK(ctx->session.plotLevel == 0);
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
    }
    // The plot files of this input go; the input and the fonts folder stay.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fuzzDirectory().path(), ignored))
        if (entry.path().filename() != "input" && entry.path().filename() != "fonts")
            std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}
