/*
 * Checks the streams that plot output is written through, one kind ending in a file and the other
 * in memory. writeSample sends the same mix through either kind and returns the bytes expected.
 * The failure tests arm a fault in the rtl layer, go on writing as a caller would, and read the
 * outcome from closePlotStream, which returns 0 or the error number.
 */
#include "common/temp_dir.h"
#include "kernel/fresh_context.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "platform/sequential_files.h"

#include <string>

using namespace kalvot;

namespace {

class PlotStreamTest : public FreshContext {
protected:
    // An assertion that fails leaves a test early with its fault still armed, so the faults are
    // cleared before the base class cleans up.
    void TearDown() override {
        rtl::clearFileFaults();
        rtl::clearAllocationFault();
        FreshContext::TearDown();
    }
    // Some bytes of every size the writes take: small pieces, numbers, and blocks larger
    // than the buffer.
    std::string writeSample(PlotStream* s) {
        std::string expected;
        // The first seven numbers are negative, from -50000 to -2486, so streamInt is tried with
        // both signs.
        for (int i = 0; i < 20000; ++i) {
            streamWrite(s, "l ");
            streamInt(s, i * 7919 - 50000);
            streamPut(s, '\n');
            expected += "l " + std::to_string(i * 7919 - 50000) + "\n";
        }
        std::string block(200000, 'b');
        streamWrite(s, block);
        expected += block;
        return expected;
    }

    TempDir dir{true};
};

TEST_F(PlotStreamTest, FileReceivesEveryByteInOrder) {
    PlotStream* s = openPlotStream(ctx, "plot.txt");
    ASSERT_NE(s, nullptr);
    std::string expected = writeSample(s);
    // The position is asked for before closing, so it has to count bytes whether or not they have
    // reached the file.
    EXPECT_EQ(streamPosition(s), expected.size());
    EXPECT_EQ(closePlotStream(s), 0);
    EXPECT_EQ(dir.read("plot.txt"), expected);
    EXPECT_EQ(captured(), "");
}

TEST_F(PlotStreamTest, MemoryDocumentGrows) {
    PlotStream* s = openMemoryStream(ctx);
    ASSERT_NE(s, nullptr);
    std::string expected = writeSample(s);
    // The span does not own the bytes, so they are copied and compared before the stream is
    // closed.
    std::span<const char> contents = memoryContents(s);
    EXPECT_EQ(std::string(contents.begin(), contents.end()), expected);
    EXPECT_EQ(closePlotStream(s), 0);
}

TEST_F(PlotStreamTest, FullDiskIsReportedOnceAndRemovesTheFile) {
    // The budgets let the disk fill at the first write, twice among the small pieces, and last
    // within the large block, which starts after about 226000 bytes.
    for (long long budget : {0LL, 1000LL, 70000LL, 300000LL}) {
        size_t before = captured().size();
        PlotStream* s = openPlotStream(ctx, "plot.txt");
        ASSERT_NE(s, nullptr);
        // Armed after the opening, so that the writes fail and not the creation of the file.
        rtl::failWritesAfter(budget);
        writeSample(s);
        EXPECT_TRUE(streamFailed(s)) << budget;
        EXPECT_EQ(closePlotStream(s), ENOSPC) << budget;
        rtl::clearFileFaults();
        EXPECT_FALSE(dir.exists("plot.txt")) << budget;
        EXPECT_EQ(captured().substr(before),
                  " <<<< Warning  36: File error in fixture!   (plot.txt)\n")
            << budget;
    }
}

TEST_F(PlotStreamTest, NoMemoryMakesNoFileOrStopsTheDocument) {
    // Each round lets one more allocation succeed before the failure, so opening is stopped at a
    // different step each time.
    for (int skip = 0; skip < 3; ++skip) {
        rtl::failAllocation(skip);
        EXPECT_EQ(openPlotStream(ctx, "plot.txt"), nullptr) << skip;
        EXPECT_FALSE(dir.exists("plot.txt"));
    }
    rtl::clearAllocationFault();
    PlotStream* s = openMemoryStream(ctx);
    ASSERT_NE(s, nullptr);
    // The stream is already open, so it is its growth that finds no memory.
    rtl::failAllocation(0, true);
    writeSample(s);
    rtl::clearAllocationFault();
    EXPECT_EQ(closePlotStream(s), ENOMEM);
    // One line stands for the whole test, though four streams failed in it.
    EXPECT_EQ(captured(), " <<<< Warning  53: Not enough memory in fixture!\n");
}

} // namespace
