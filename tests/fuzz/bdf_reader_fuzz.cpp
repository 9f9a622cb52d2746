// The BDF reader on any text, then every glyph drawn at several angles onto a memory raster:
// the reader gives status 0, 1 (a number no glyph can have) or 2, keeps at most the announced
// glyphs with bounded bitmap text, each within the limits of a glyph, none of a refused font,
// and drawing stays within the raster.
#include "raster/screen_driver_state.h"
#include "raster_plot.h"
#include "screen/bdf_fonts.h"

#include <cstdlib>
#include <string>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openRasterPlot(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    BdfFont font;
    const int status = parseBdfText(font, text);
    FUZZ_CHECK(status >= 0 && status <= 2);
    FUZZ_CHECK(status == 0 || font.glyphs.empty());
    for (const BdfGlyph& g : font.glyphs) {
        FUZZ_CHECK(g.rows.size() <= 1023);
        FUZZ_CHECK(g.width >= 0 && g.width <= 1024 && g.height >= 0 && g.height <= 1024);
        FUZZ_CHECK(std::abs(g.xOffset) <= 1024 && std::abs(g.yOffset) <= 1024);
        FUZZ_CHECK(g.dwidthX >= 0 && g.dwidthX <= 1024 && std::abs(g.dwidthY) <= 1024);
        FUZZ_CHECK(g.encoding >= -1 && g.encoding <= 0x10FFFF);
    }
    ScreenDriverState* s = ctx->screenDriver;
    s->bdfFontCache.current = &font;
    for (const int code : {int{'A'}, int{'g'}, 200, 300})
        for (const int angle : {0, 90, 33})
            drawBdfGlyph(ctx, code, 20, 30, angle, ctx->session.deviceCode);
    s->bdfFontCache.current = nullptr;
    return 0;
}
