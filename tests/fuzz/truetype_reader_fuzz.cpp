// The TrueType reader on any bytes as a font file: every status is one of the loader's; a font
// read gives every character's outline within the counted points and contours, or a glyph
// status.
#include "fuzz_input.h"
#include "text/truetype_reader.h"

#include <vector>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int status = -1;
    std::unique_ptr<TrueTypeFont> font = parseTrueTypeFont({data, size}, &status);
    FUZZ_CHECK((status == 0) == (font != nullptr));
    FUZZ_CHECK(status == 0 || status == 2 || status == 3 || status == 4 || status == 5 ||
               (status >= 11 && status <= 15) || (status >= 21 && status <= 24));
    if (!font) return 0;
    FUZZ_CHECK(font->capitalHeight > 0);
    const int codes[] = {'A', 'B', 'g', 32, 0, 127, 187, 255, 0x3A9, 0xFFFF, 70000};
    for (int code : codes) {
        GlyphOutlineTarget counted;
        status = loadGlyphOutline(*font, code, 12.0f, counted);
        FUZZ_CHECK(status == 0 || status == 2 || status == 3 || status == 7 || status == 8);
        if (status != 0 || counted.pointCount == 0) continue;
        std::vector<float> xs(counted.pointCount), ys(counted.pointCount);
        std::vector<int> counts(counted.contourCount);
        GlyphOutlineTarget out{xs.data(), ys.data(), counted.pointCount, counts.data(),
                               counted.contourCount};
        FUZZ_CHECK(loadGlyphOutline(*font, code, 12.0f, out) == 0);
        FUZZ_CHECK(out.pointCount == counted.pointCount);
        FUZZ_CHECK(out.contourCount == counted.contourCount);
        long total = 0;
        for (int n : counts) total += n;
        FUZZ_CHECK(total == out.pointCount);
    }
    return 0;
}
