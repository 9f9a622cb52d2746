// Texts of any bytes through the message pipeline, in any character set, with accents, index
// mode, formula mode, user alphabets shifting to the instruction alphabet, fixed width, heights
// and angles, in both stroked fonts: decoding gives codes within their range or an error, the
// codes encode back to UTF-8 and decode to themselves, composing accents only shortens the
// codes, and drawing and measuring a text leave the height and the colour (and, without formula
// mode and user alphabets, the alphabet) as they were and give a length of 0 or more. No routine
// switches formula mode, index mode or user alphabets on; the harness sets their fields.
// Input: character set, accent group and escape, switches, height, angle, modes (a byte each),
// then the text.
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "quiet_plot.h"
#include "text/text_codes.h"
#include "user_alphabets.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openQuietPlot();
    FuzzInput input(data, size);
    const int characterSets[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int set = characterSets[input.byte() % 8];
    const int group = input.byte() % 8;
    const int escape = input.byte() % 128;
    const uint8_t switches = input.byte();
    const int height = 1 + input.byte() * 4;
    const int angle = static_cast<int8_t>(input.byte()) * 3;
    const uint8_t modes = input.byte();
    const std::string text(input.rest());

    // Decoding and encoding.
    std::vector<int> codes(kalvot::maxMessageCodes);
    const int n = kalvot::decodeText(ctx, text.c_str(), codes.data(), kalvot::maxMessageCodes, set);
    FUZZ_CHECK(n >= -2 && n <= kalvot::maxMessageCodes);
    for (int i = 0; i < n; ++i) FUZZ_CHECK(codes[i] >= 0 && codes[i] < 0x200000);
    if (n > 0 && std::find(codes.begin(), codes.begin() + n, 0) == codes.begin() + n) {
        std::vector<char> bytes(4 * kalvot::maxMessageCodes + 1);
        const int length = kalvot::encodeUtf8(ctx, codes.data(), n, bytes.data(),
                                              static_cast<int>(bytes.size()), set);
        FUZZ_CHECK(length >= n);
        std::vector<int> again(kalvot::maxMessageCodes);
        const int m =
            kalvot::decodeText(ctx, bytes.data(), again.data(), kalvot::maxMessageCodes, set);
        // Codes beyond a byte come only from UTF-8; elsewhere each code is its byte.
        FUZZ_CHECK(m == n);
        for (int i = 0; i < n; ++i) FUZZ_CHECK(again[i] == codes[i]);
    }

    // Composing accents.
    FontState& f = ctx->font;
    f.characterSet = set;
    f.accentMode = switches & 1;
    std::fill(std::begin(f.accentChars), std::end(f.accentChars), 0);
    f.accentChars[group] = escape;
    if (n > 0) {
        int composed = n;
        kalvot::composeAccents(ctx, codes.data(), &composed);
        FUZZ_CHECK(composed >= 1 && composed <= n);
    }

    // Drawing and measuring.
    if (switches & 2)
        complx();
    else
        kalalf();
    TextState& t = ctx->text;
    t.indexMode = (switches >> 2) & 1;
    t.defaultFixedWidth = (switches >> 3) & 1;
    t.defaultFixedWidthFactor = 1.0f;
    f.defaultAlphabet = 1 + (switches >> 4) % 6;
    t.textAlignH = (switches >> 7) & 1;
    // Formula mode with its options; user alphabets: "{" shifts to the instruction alphabet and
    // "}" back, "|" does both, "<" shifts to alphabet 2 and ">" back.
    t.texMode = modes & 1;
    t.texOption = 1 + ((modes >> 1) & 1);
    f.texFontOption = (modes >> 2) & 1;
    t.texBracketsFromSymbols = (modes >> 3) & 1;
    f.userAlphabetsOn = (modes >> 4) & 1;
    setFuzzShifts(f, 2);
    ::height(height);
    ::angle(angle);
    const int colour = ctx->colour.currentColour;
    messag(text.c_str(), 1000, 1000);
    messag(text.c_str(), 999, 999);
    const int length = nlmess(text.c_str());
    FUZZ_CHECK(length >= 0);
    FUZZ_CHECK(t.charHeight == height);
    FUZZ_CHECK(ctx->colour.currentColour == colour);
    // A text with codes starts in the default alphabet, and each character shifts for itself.
    if (length > 0 && t.texMode == 0 && f.userAlphabetsOn == 0)
        FUZZ_CHECK(f.currentAlphabet == f.defaultAlphabet);
    return 0;
}
