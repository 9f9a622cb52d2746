// PNG files of the page: the platform's PNG writer (signature, IHDR, PLTE for palette images,
// tRNS when asked, one IDAT chunk with the whole zlib stream of the unfiltered rows, IEND) on the
// raster's or the screen's pixels, into the plot file or a buffer in memory.
#include "raster/png_file.h"

#include "kernel/plot_context.h"
#include "output/plot_stream.h"
#include "platform/png_writer.h"
#include "raster/image_bytes.h"
#include "raster/image_export.h"

#include <algorithm>
#include <cstring>

namespace kalvot {

namespace {

// Where the pieces of the file go: the plot file, or the memory buffer through the bounded
// append (which stops at the first piece that does not fit whole).
class PngOutput {
public:
    PngOutput(PlotStream* file, uint8_t* memory, long long capacity, bool memoryMode)
        : file_(file), memory_(memory), capacity_(static_cast<size_t>(std::max(capacity, 0LL))),
          memoryMode_(memoryMode) {}

    void put(const uint8_t* bytes, size_t n) {
        if (!memoryMode_) {
            if (file_ != nullptr) streamWrite(file_, reinterpret_cast<const char*>(bytes), n);
            return;
        }
        if (stopped_ || n == 0) return;
        const size_t next =
            appendToBuffer(memory_, capacity_, position_, bytes, static_cast<long long>(n));
        if (next == 0) stopped_ = true;
        position_ = next;
    }
    // The bytes stored (or counted); 0 once a piece did not fit.
    long long count() const { return stopped_ ? 0 : static_cast<long long>(position_); }

private:
    PlotStream* file_;
    uint8_t* memory_;
    size_t capacity_;
    size_t position_ = 0;
    bool memoryMode_;
    bool stopped_ = false;
};

} // namespace

void writePng(PlotContext* ctx, PlotStream* file, uint8_t* memory, int deviceCode,
              int /*hostLittleEndian*/, int x, int y, int w, int h, int /*exportWindowOn*/,
              const uint32_t* colourTable, int /*paletteSize*/, int colourMode, int colourDepthBits,
              int transparency, int memoryMode, long long capacity, long long* status) {
    *status = PngDone;
    PngOutput out(file, memory, capacity, memoryMode == 1);
    win::png::ImageLayout layout;
    layout.width = static_cast<uint32_t>(std::max(w, 0));
    layout.height = static_cast<uint32_t>(std::max(h, 0));
    layout.palette = colourMode != 1;
    layout.paletteTable = colourTable;
    layout.transparent = transparency == 1;
    // A palette image of a device deeper than 8 bits is quantised: its index image and palette
    // are made first, and the rows are taken from them.
    const bool quantise = layout.palette && colourDepthBits > 8;
    ByteBuffer indices;
    uint32_t palette[256];
    if (quantise) {
        indices = quantisedWindow(ctx, deviceCode, x, y, w, h, palette);
        if (!indices) {
            *status = PngNoMemory;
            return;
        }
        layout.paletteTable = palette;
    }
    const auto rows = [&](int row, uint8_t* bytes) {
        if (quantise)
            std::memcpy(bytes, indices.get() + static_cast<size_t>(row) * layout.width,
                        layout.width);
        else
            readImagePixels(ctx, deviceCode, bytes, x, y + row, static_cast<int>(layout.width), 1,
                            layout.palette ? 0 : 1);
    };
    const auto put = [&out](const uint8_t* bytes, size_t n) { out.put(bytes, n); };
    switch (win::png::writeImage(layout, rows, put)) {
    case win::png::WriteStatus::ok:
        if (memoryMode == 1) *status = out.count();
        return;
    case win::png::WriteStatus::noMemory:
        *status = PngNoMemory;
        return;
    case win::png::WriteStatus::zlibSetUp:
        *status = PngZlibSetUp;
        return;
    case win::png::WriteStatus::zlibData:
        *status = PngZlibData;
        return;
    case win::png::WriteStatus::zlibEnd:
        *status = PngWriterEnd;
        return;
    }
}

} // namespace kalvot
