/*
 * Sends one mix of small and large writes through plot streams to a file and to memory, and
 * compares the bytes received. Injected write and allocation faults then check the error code from
 * closing, the absent file and the warning. The fixture's fresh context sends its warnings to a
 * temporary file that the tests read back.
 */
#include "common/temp_dir.h"
#include "devices/plot_stream.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "platform/sequential_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace kalvot;

namespace {

class PlotStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        int status = 0;
        plotContextStore(StoreFree, &status);
        ctx = enterRoutine(0, 3, "stream");
        capture = std::tmpfile();
        ctx->output.warningStream = capture;
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body early, so an armed fault is cleared here before it
        // can reach the next test.
        rtl::clearFileFaults();
        rtl::clearAllocationFault();
        std::fclose(capture);
        int status = 0;
        plotContextStore(StoreFree, &status);
    }
    // Returns every warning of the test so far; reading to the end leaves the position where the
    // next one is appended.
    std::string warnings() {
        std::fflush(capture);
        std::rewind(capture);
        std::string all;
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0) all.append(buffer, n);
        return all;
    }
    // Some bytes of every size the writes take: small pieces, numbers, and blocks larger
    // than the buffer.
    std::string writeSample(PlotStream* s) {
        std::string expected;
        for (int i = 0; i < 20000; ++i) {
            streamWrite(s, "l ");
            // The first seven numbers are negative, the last is 158322081.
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
    PlotContext* ctx = nullptr;
    std::FILE* capture = nullptr;
};

TEST_F(PlotStreamTest, FileReceivesEveryByteInOrder) {
    PlotStream* s = openPlotStream(ctx, "plot.txt");
    ASSERT_NE(s, nullptr);
    std::string expected = writeSample(s);
    EXPECT_EQ(streamPosition(s), expected.size());
    EXPECT_EQ(closePlotStream(s), 0);
    EXPECT_EQ(dir.read("plot.txt"), expected);
    EXPECT_EQ(warnings(), "");
}

TEST_F(PlotStreamTest, MemoryDocumentGrows) {
    PlotStream* s = openMemoryStream(ctx);
    ASSERT_NE(s, nullptr);
    std::string expected = writeSample(s);
    std::span<const char> contents = memoryContents(s);
    EXPECT_EQ(std::string(contents.begin(), contents.end()), expected);
    EXPECT_EQ(closePlotStream(s), 0);
}

TEST_F(PlotStreamTest, FullDiskIsReportedOnceAndRemovesTheFile) {
    // The sample's lines take about 226000 bytes before its block of 200000, so a budget of 300000
    // runs out inside the block, the smaller ones among the lines.
    for (long long budget : {0LL, 1000LL, 70000LL, 300000LL}) {
        // The capture keeps the warnings of earlier budgets; only text past this length belongs to
        // this one.
        size_t before = warnings().size();
        PlotStream* s = openPlotStream(ctx, "plot.txt");
        ASSERT_NE(s, nullptr);
        rtl::failWritesAfter(budget);
        writeSample(s);
        EXPECT_TRUE(streamFailed(s)) << budget;
        EXPECT_EQ(closePlotStream(s), ENOSPC) << budget;
        rtl::clearFileFaults();
        EXPECT_FALSE(dir.exists("plot.txt")) << budget;
        EXPECT_EQ(warnings().substr(before), " <<<< Warning  36: File error in stream!\n")
            << budget;
    }
}

TEST_F(PlotStreamTest, NoMemoryMakesNoFileOrStopsTheDocument) {
    for (int skip = 0; skip < 3; ++skip) {
        rtl::failAllocation(skip);
        EXPECT_EQ(openPlotStream(ctx, "plot.txt"), nullptr) << skip;
        EXPECT_FALSE(dir.exists("plot.txt"));
    }
    rtl::clearAllocationFault();
    PlotStream* s = openMemoryStream(ctx);
    ASSERT_NE(s, nullptr);
    // Armed after opening, so the failure meets the document as it grows.
    rtl::failAllocation(0, true);
    writeSample(s);
    rtl::clearAllocationFault();
    EXPECT_EQ(closePlotStream(s), ENOMEM);
    // The whole capture: the three refused openings and the stopped document leave one warning
    // between them.
    EXPECT_EQ(warnings(), " <<<< Warning  53: Not enough memory in stream!\n");
}

} // namespace
