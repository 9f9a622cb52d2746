// The PNG reader on any bytes, as they are and with every chunk's CRC made right (so that the
// fuzzer reaches past the CRC checks). An image read is written and read back unchanged.
#include "fuzz_input.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"

#include <zlib.h>

#include <vector>

using namespace win;

namespace {

// Rewrites the CRC of every whole chunk after the signature.
std::vector<uint8_t> withRightCrcs(std::vector<uint8_t> bytes) {
    size_t at = 8;
    while (bytes.size() >= at + 12) {
        const uint32_t length = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                                uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12) break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0L, &bytes[at + 4], length + 4));
        uint8_t* stored = &bytes[at + 8 + length];
        for (int i = 0; i < 4; ++i) stored[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + size_t{length};
    }
    return bytes;
}

void checkDecode(std::span<const uint8_t> bytes) {
    Surface image;
    const PngStatus status = decodePng(bytes, image);
    FUZZ_CHECK(status >= PngStatus::ok && status <= PngStatus::tooLarge);
    if (status != PngStatus::ok) {
        FUZZ_CHECK(image.pixels.empty());
        return;
    }
    FUZZ_CHECK(image.width > 0 && image.height > 0);
    FUZZ_CHECK(image.pixels.size() == size_t(image.width) * size_t(image.height));
    for (uint32_t pixel : image.pixels) FUZZ_CHECK(pixel <= 0xFFFFFF);
    Surface again;
    FUZZ_CHECK(decodePng(encodePng(image), again) == PngStatus::ok);
    FUZZ_CHECK(again.width == image.width && again.height == image.height);
    FUZZ_CHECK(again.pixels == image.pixels);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkDecode({data, size});
    const std::vector<uint8_t> repaired = withRightCrcs({data, data + size});
    checkDecode(repaired);
    return 0;
}
