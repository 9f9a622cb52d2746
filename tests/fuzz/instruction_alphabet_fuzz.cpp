// Texts through the message pipeline with user alphabets switched on: "{" shifts to the
// instruction alphabet and "}" back, "|" does both, "<" shifts to an alphabet chosen by the
// input and ">" back, so that any bytes become layout commands with any parameters. Drawing and
// measuring a text leave the height, the colour and the symbol settings as they were, keep the
// command buffer within its 21 characters and the alphabet a shift of a text with codes
// returns to within 1 to 6, and give a length of 0 or more.
// Input: switches, height, angle, the alphabet of "<" (a byte each), then the text.
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "quiet_plot.h"
#include "user_alphabets.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openQuietPlot();
    FuzzInput input(data, size);
    const uint8_t switches = input.byte();
    const int height = 1 + input.byte() * 4;
    const int angle = static_cast<int8_t>(input.byte()) * 3;
    const int shifted = 1 + input.byte() % 7;
    const std::string text(input.rest());

    if (switches & 1)
        complx();
    else
        kalalf();
    FontState& f = ctx->font;
    TextState& t = ctx->text;
    f.characterSet = (switches & 2) != 0 ? 6 : 0;
    f.defaultAlphabet = 1 + (switches >> 2) % 6;
    t.defaultFixedWidth = (switches >> 5) & 1;
    t.defaultFixedWidthFactor = 1.0f;
    t.textAlignH = (switches >> 6) & 1;
    f.userAlphabetsOn = 1;
    setFuzzShifts(f, shifted);
    ::height(height);
    ::angle(angle);
    ctx->curve.symbolSize = 17;
    ctx->pen.symbolAngle = 5.0f;
    const int colour = ctx->colour.currentColour;

    messag(text.c_str(), 1000, 1000);
    messag(text.c_str(), 999, 999);
    const int length = nlmess(text.c_str());
    FUZZ_CHECK(length >= 0);
    FUZZ_CHECK(t.charHeight == height);
    FUZZ_CHECK(ctx->colour.currentColour == colour);
    FUZZ_CHECK(ctx->curve.symbolSize == 17 && ctx->pen.symbolAngle == 5.0f);
    FUZZ_CHECK(t.commandLength >= 0 && t.commandLength <= 21);
    // A text with codes starts a layout, whose return alphabet only M changes, within 1 to 6.
    if (t.codeCount > 0) FUZZ_CHECK(t.shiftReturnAlphabet >= 1 && t.shiftReturnAlphabet <= 6);
    return 0;
}
