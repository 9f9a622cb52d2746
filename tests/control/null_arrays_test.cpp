// Every public plotting routine that takes an array answers a null array that it would use with
// warning 2 and returns, doing nothing; a null array with a count that uses no element is
// allowed where that count is.
#include "devices/plot_fixture.h"
#include "kalvot.h"

#include <functional>
#include <string>

namespace {

class NullArrays : public PlotFixture {
protected:
    // What a case needs open: nothing, an axis system, a map axis system; image mode in both.
    enum class Open { Nothing, Axes, Map };

    void open(Open what) {
        resetContext();
        ctx->message.warningUnit = 6;
        if (what == Open::Nothing) return;
        // A small raster, so that image mode copies little.
        ctx->session.windowGeometryMode = 2;
        ctx->session.userWindowGeometry[2] = 16;
        ctx->session.userWindowGeometry[3] = 12;
        ASSERT_TRUE(openPlot("VIRT"));
        if (what == Open::Axes)
            graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);
        else
            grafmp(-180.0f, 180.0f, -180.0f, 90.0f, -90.0f, 90.0f, -90.0f, 30.0f);
        ASSERT_EQ(ctx->session.plotLevel, 2);
        imgini();
        ASSERT_EQ(ctx->image.imageModeActive, 1);
    }
};

std::string incorrectParameter(const std::string& routine) {
    return " <<<< Warning   2: Incorrect parameter in " + routine + "!\n";
}

TEST_F(NullArrays, AnswerWarning2AndDoNothing) {
    const float values[4] = {0.5f, 1.0f, 1.5f, 2.0f};
    const int plot[4] = {100, 200, 300, 100};
    const int dashes[2] = {10, 20};
    const unsigned char pixels[48] = {1};
    struct Case {
        const char* call;
        Open open;
        std::function<void()> run;
        std::string warnings; // exactly these lines
    };
    const Case cases[] = {
        {"sortr2 without x", Open::Nothing,
         [] {
             float y[2] = {2, 1};
             sortr2(nullptr, y, 2, "A");
         },
         incorrectParameter("sortr2")},
        {"sortr2 of no pairs", Open::Nothing, [] { sortr2(nullptr, nullptr, 0, "D"); }, ""},
        {"myvlt without green", Open::Nothing, [&] { myvlt(values, nullptr, values, 4); },
         incorrectParameter("myvlt")},
        {"myline without its lengths", Open::Axes, [] { myline(nullptr, 2); },
         incorrectParameter("myline")},
        {"curve without y", Open::Axes, [&] { curve(values, nullptr, 4); },
         incorrectParameter("curve")},
        {"curvmp without longitudes", Open::Map, [&] { curvmp(nullptr, values, 4); },
         incorrectParameter("curvmp")},
        {"areaf without x", Open::Axes, [&] { areaf(nullptr, plot, 4); },
         " <<<< Warning   2: Incorrect parameter in areaf!   (   4)\n"},
        {"wpixls of 4 x 4 pixels", Open::Axes, [] { wpixls(nullptr, 0, 0, 4, 4); },
         incorrectParameter("wpixls")},
        {"wpixls of 0 x 4 pixels", Open::Axes, [] { wpixls(nullptr, 0, 0, 0, 4); }, ""},
        {"wpixls in RGB", Open::Axes,
         [this] {
             ctx->image.pixelRgbMode = 1;
             wpixls(nullptr, -2, -2, 4, 4);
         },
         incorrectParameter("wpixls")},
        {"rpixls of 4 x 4 pixels", Open::Axes, [] { rpixls(nullptr, 0, 0, 4, 4); },
         incorrectParameter("rpixls")},
        {"rpixls outside the page", Open::Axes, [] { rpixls(nullptr, 14, 0, 4, 4); },
         " <<<< Warning  58: Array is out of screen in rpixls!\n"},
        {"wpxrow of 4 pixels", Open::Axes, [] { wpxrow(nullptr, 0, 0, 4); },
         incorrectParameter("wpxrow")},
        {"wpxrow of no pixels", Open::Axes, [] { wpxrow(nullptr, 0, 0, 0); }, ""},
        {"rpxrow of 4 pixels", Open::Map, [] { rpxrow(nullptr, 0, 0, 4); },
         incorrectParameter("rpxrow")},
        {"rpixel", Open::Axes, [] { rpixel(1, 1, nullptr); }, incorrectParameter("rpixel")},
        // The same routines with their arrays draw and read without a warning.
        {"the arrays given", Open::Axes,
         [&] {
             unsigned char back[48] = {};
             int value = 0;
             myline(dashes, 2);
             curve(values, values, 4);
             areaf(plot, plot, 4);
             wpixls(pixels, 0, 0, 4, 4);
             rpixls(back, 0, 0, 4, 4);
             wpxrow(pixels, 0, 5, 4);
             rpxrow(back, 0, 5, 4);
             rpixel(0, 0, &value);
             EXPECT_EQ(back[0], 1);
             EXPECT_EQ(value, 1);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        open(c.open);
        const size_t before = captured().size();
        const int level = ctx->session.plotLevel;
        c.run();
        EXPECT_EQ(captured().substr(before), c.warnings);
        EXPECT_EQ(ctx->session.plotLevel, level);
        if (level != 0) kalfin();
    }
}

// Nothing of the page changes when wpixls and wpxrow are given no pixels.
TEST_F(NullArrays, NoPixelIsWritten) {
    open(Open::Axes);
    unsigned char before[16 * 12] = {}, after[16 * 12] = {};
    rpixls(before, 0, 0, 16, 12);
    wpixls(nullptr, 0, 0, 16, 12);
    wpxrow(nullptr, 0, 3, 16);
    rpixls(after, 0, 0, 16, 12);
    EXPECT_EQ(std::string(before, before + sizeof before),
              std::string(after, after + sizeof after));
    EXPECT_EQ(captured(), incorrectParameter("wpixls") + incorrectParameter("wpxrow"));
}

} // namespace
