// The icon and bitmap file readers on any bytes. The first two bytes ask for an icon size
// (0 for its own); the rest is the file. What is read has the size asked for and one opacity
// byte for each pixel.
#include "fuzz_input.h"
#include "platform/images.h"

using namespace win;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int width = input.byte() % 65, height = input.byte() % 65;
    const std::string_view rest = input.rest();
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());

    IconImage icon;
    if (decodeIcon(file, width, height, icon) == ImageStatus::ok) {
        FUZZ_CHECK(icon.colour.width > 0 && icon.colour.height > 0);
        FUZZ_CHECK(width == 0 || icon.colour.width == width);
        FUZZ_CHECK(height == 0 || icon.colour.height == height);
        FUZZ_CHECK(icon.alpha.size() == icon.colour.pixels.size());
        FUZZ_CHECK(icon.colour.pixels.size() ==
                   size_t(icon.colour.width) * size_t(icon.colour.height));
        for (uint32_t pixel : icon.colour.pixels) FUZZ_CHECK(pixel <= 0xFFFFFF);
    }
    Surface bitmap;
    if (decodeBitmapFile(file, bitmap) == ImageStatus::ok) {
        FUZZ_CHECK(bitmap.width > 0 && bitmap.height > 0);
        FUZZ_CHECK(bitmap.pixels.size() == size_t(bitmap.width) * size_t(bitmap.height));
        for (uint32_t pixel : bitmap.pixels) FUZZ_CHECK(pixel <= 0xFFFFFF);
    }
    return 0;
}
