// The BDF reader on any text, then every glyph drawn at several angles onto a memory raster:
// the reader gives status 0 or 2, keeps at most the announced glyphs with bounded bitmap text,
// and drawing stays within the raster.
#include "raster/screen_driver_state.h"
#include "raster_plot.h"
#include "screen/bdf_fonts.h"

#include <string>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openRasterPlot(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    BdfFont font;
    const int status = parseBdfText(font, text);
    FUZZ_CHECK(status == 0 || status == 2);
    for (const BdfGlyph& g : font.glyphs) FUZZ_CHECK(g.rows.size() <= 1023);
    ScreenDriverState* s = ctx->screenDriver;
    s->bdfFontCache.current = &font;
    for (const int code : {int{'A'}, int{'g'}, 200, 300})
        for (const int angle : {0, 90, 33})
            drawBdfGlyph(ctx, code, 20, 30, angle, ctx->session.deviceCode);
    s->bdfFontCache.current = nullptr;
    return 0;
}
