// The colour codes: a code sets the toolkit's background or text colour for the widgets
// created next; a code outside the tables changes nothing and writes a console line.
#include "widgets/toolkit_fixture.h"

#include "app/colour_codes.h"
#include "platform/console_lines.h"

namespace {

using ColourCodes = Toolkit;

// 0x00BBGGRR of components n/256.
constexpr win::COLORREF colourOf(int red, int green, int blue) {
    // Scales 0..256 onto 0..255 and rounds to nearest: 150 gives 149.41, plus 0.5 and cut to 149,
    // while 256 would give exactly 255.
    auto byte = [](int n) { return static_cast<win::COLORREF>(n * 255 / 256.0 + 0.5); };
    return byte(red) | byte(green) << 8 | byte(blue) << 16;
}

TEST_F(ColourCodes, BackgroundsAndTextColoursOfTheTables) {
    struct Case {
        bool background;
        int code;
        win::COLORREF colour;
    } cases[] = {
        {true, 1, colourOf(150, 150, 150)},
        {true, 7, 0x0000FF},
        {true, 15, colourOf(1, 71, 110)},
        {true, 21, colourOf(249, 206, 67)},
        {true, 26, colourOf(1, 71, 110)},
        {false, 1, 0x000000},
        {false, 4, 0xFF0000},
        {false, 9, colourOf(0, 0, 150)},
        {false, 11, 0xFFFFFF},
    };
    // The toolkit state is not reset between cases, so consecutive cases of one kind need
    // different colours. Backgrounds 15 and 26 share a colour and are kept apart by 21; side by
    // side, the second would pass even if its call did nothing.
    for (const Case& c : cases) {
        int code = c.code;
        if (c.background) {
            enf::Back_color(code);
            EXPECT_EQ(state()->backColour, c.colour) << "background " << c.code;
            EXPECT_TRUE(state()->backColourSet);
        } else {
            enf::Char_color(code);
            EXPECT_EQ(state()->foreColour, c.colour) << "text colour " << c.code;
            EXPECT_TRUE(state()->foreColourSet);
        }
    }
}

TEST_F(ColourCodes, NinetyNineReturnsEveryColourToTheDefaults) {
    int red = 2, grey = 1, reset = 99;
    enf::Char_color(red);
    enf::Back_color(grey);
    // Only Back_color receives 99, yet the text colour must be cleared as well.
    enf::Back_color(reset);
    EXPECT_FALSE(state()->foreColourSet);
    EXPECT_FALSE(state()->backColourSet);
}

TEST_F(ColourCodes, CodesOutsideTheTablesOnlyWriteALine) {
    // Known colours are set first, so that a change made by a refused code would show.
    int grey = 1, black = 1;
    enf::Back_color(grey);
    enf::Char_color(black);
    // Capturing starts after the two valid calls; the lines compared below come from the refused
    // codes alone, one per call and in call order: five backgrounds, then three text colours.
    rtl::ConsoleCapture console;
    for (int code : {0, -1, 27, 98, 100}) enf::Back_color(code);
    for (int code : {0, -1, 12}) enf::Char_color(code);
    EXPECT_EQ(state()->backColour, colourOf(150, 150, 150));
    EXPECT_EQ(state()->foreColour, 0x000000u);
    std::vector<std::string> expected(5, "  ERRORE DI SELEZIONE: sub Back_color()");
    expected.insert(expected.end(), 3, "  ERRORE DI SELEZIONE: sub Char_color()");
    EXPECT_EQ(console.lines(), expected);
}

} // namespace
