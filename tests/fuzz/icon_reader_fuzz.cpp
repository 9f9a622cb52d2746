// The icon reader on any bytes: every result is one of the reader's, the size it returns for a
// decoded image fits the caller's 256 x 256 pixels, and no byte outside them is written.
#include "fuzz_input.h"
#include "raster/bmp_file.h"

#include <cstdio>
#include <vector>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte picks the image; the rest is the file.
    const int number = data[0] % 4;
    std::FILE* file = ::fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    FUZZ_CHECK(file != nullptr);
    // Exactly the room the caller gives, so that the sanitizer sees any write past it.
    static std::vector<uint8_t> rgb(3 * 256 * 256);
    int width = -1, height = -1;
    const int result = readIconStream(file, rgb.data(), number, &width, &height);
    std::fclose(file);
    FUZZ_CHECK(result >= IconDone && result <= IconBadFile && result != IconCannotOpen);
    if (result == IconDone) FUZZ_CHECK(width >= 1 && width <= 256 && height >= 1 && height <= 256);
    return 0;
}
