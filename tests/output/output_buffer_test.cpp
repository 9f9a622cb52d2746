#include "devices/plot_fixture.h"
#include "output/output_buffer.h"

#include <string>

using namespace kalvot;

namespace {

// A GKSMET plot whose file holds the header line and then only what a test writes.
class OutputBufferTest : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        ASSERT_TRUE(openPlot("GKSM"));
        ctx->output.outputBufferFill = 0; // the defaults' colour fields
    }
    // The lines written after the header, and the rest still in the buffer.
    std::string written() {
        kalfin();
        std::string file = dir.read("kalvot.met");
        return file.substr(file.find('\n') + 1);
    }
    void wrapped(const std::string& text) {
        writeWrappedText(ctx, text.data(), static_cast<int>(text.size()));
    }
};

TEST_F(OutputBufferTest, ItemsNeverSplitAcrossLines) {
    const std::string item = "0123456789ABC"; // 13 characters: six to a line
    for (int i = 0; i < 7; ++i) qqsbuf(ctx, item.data(), 13);
    std::string six;
    for (int i = 0; i < 6; ++i) six += item;
    EXPECT_EQ(written(), six + "\n" + item + " 9.0000000\n");
}

TEST_F(OutputBufferTest, ItemLongerThanALineIsDroppedWithAWarning) {
    qqsbuf(ctx, "ab", 2);
    const std::string longItem(81, 'x');
    qqsbuf(ctx, longItem.data(), 81);
    qqsbuf(ctx, "cd", 2);
    EXPECT_EQ(captured(), " <<<< Warning 176: Internal overflow in qqsbuf in dorude!\n");
    EXPECT_EQ(written(), "ab\ncd 9.0000000\n");
}

TEST_F(OutputBufferTest, WrappedTextBreaksAtBlanks) {
    struct Case {
        std::string text;
        std::string lines;
    };
    const Case cases[] = {
        {"255 0 0 f ", "255 0 0 f \n"},
        {"a  b ", "a b \n"}, // a second blank in a row is dropped
        {std::string(75, 'x') + " 12345 6 ", std::string(75, 'x') + " \n12345 6 \n"},
        {std::string(100, 'y'), std::string(80, 'y') + "\n" + std::string(20, 'y') + "\n"},
    };
    std::string all;
    for (const Case& c : cases) {
        wrapped(c.text);
        writeWrappedText(ctx, nullptr, -1);
        all += c.lines;
    }
    writeWrappedText(ctx, nullptr, -1); // an empty line too
    EXPECT_EQ(written(), all + "\n 9.0000000\n");
}

TEST_F(OutputBufferTest, LinesHoldAtMost80Characters) {
    for (int i = 0; i < 500; ++i) wrapped(std::to_string(i * 37) + " " + std::to_string(i) + " l ");
    std::string lines = written();
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 80u);
        start = end + 1;
    }
}

} // namespace
