/*
 * Checks how the per-process store of plotting state hands out its block, and how the entry
 * routines guard it by plot level. Entering a routine creates the block on the first call, records
 * the routine's name and compares the current level with the permitted range. Later sections
 * switch the store to thread mode, where a thread gets a block of its own on its first entry. The
 * store outlives a single test, so the fixture empties it on both sides of the test body, and
 * thread mode is ended by a guard before that.
 */
#include "common/temp_dir.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kalvot;

namespace {

// The store reads and writes its status argument, so a variable has to be passed even though the
// result is not needed here.
void freeBlock() {
    int status = 0;
    plotContextStore(StoreFree, &status);
}

// Freeing before the test as well as after it means that a block left by other code in the same
// process cannot hide the creation of a new one.
class ContextStore : public ::testing::Test {
protected:
    void SetUp() override { freeBlock(); }
    void TearDown() override { freeBlock(); }
};

} // namespace

TEST_F(ContextStore, FirstCallCreatesTheBlockWithItsDefaults) {
    EXPECT_EQ(currentPlotContext(), nullptr);
    // The first two arguments are the lowest and highest permitted level. A new block starts at
    // level 0, so the range 0 to 3 accepts it without a warning.
    PlotContext* ctx = enterRoutine(0, 3, "first");
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->session.plotLevel, 0);
    EXPECT_EQ(ctx->session.deviceCode, 0);
    EXPECT_EQ(ctx->session.hostLittleEndian, 1);
    EXPECT_EQ(ctx->session.requestedColourMode, 4);
    EXPECT_EQ(ctx->session.pageWidth, 2969.0f);
    EXPECT_EQ(ctx->session.pageHeight, 2099.0f);
    EXPECT_EQ(ctx->session.tinyValue, 1e-35f);
    EXPECT_EQ(ctx->session.degreesToRadiansFactor, 0.017453292f);
    EXPECT_EQ(ctx->session.piValue, 3.1415927f);
    EXPECT_EQ(ctx->session.firstColourMode, -1);
    EXPECT_STREQ(ctx->session.pageFormat, "DA4L");
    EXPECT_EQ(ctx->message.warningUnit, 6);
    EXPECT_EQ(ctx->message.warningsOn, 1);
    EXPECT_EQ(ctx->output.warningStream, stdout);
    EXPECT_EQ(ctx->output.versionDigits, 4);
    EXPECT_EQ(ctx->output.imageFiles.bmpPixelsPerMetre, 2500);
    EXPECT_EQ(ctx->output.pdfOutputMode, 1);
    EXPECT_EQ(ctx->widgetState, nullptr);
    EXPECT_EQ(ctx->plyStore, nullptr);

    // A second call finds the block and resets nothing.
    ctx->message.warningUnit = 0;
    EXPECT_EQ(enterRoutine(0, 3, "second"), ctx);
    EXPECT_EQ(ctx->message.warningUnit, 0);
    EXPECT_STREQ(ctx->message.routineName, "second");
}

TEST_F(ContextStore, LevelOutsideTheRangeWarnsAndRefuses) {
    testing::internal::CaptureStdout();
    // Level 0 lies below the permitted 1 to 3, so the caller gets a null pointer. The block has
    // been created all the same, which is why the warning can be counted in it and
    // currentPlotContext finds it below.
    PlotContext* refused = enterRoutine(1, 3, "kalfin");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, nullptr);
    // The number in parentheses is the current level, right-aligned to four characters.
    EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in kalfin!   (   0)\n");
    PlotContext* ctx = currentPlotContext();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->message.warningCount, 1);
}

TEST_F(ContextStore, LongNamesAreCutToEightCharacters) {
    PlotContext* ctx = enterRoutine(0, 3, "averylongroutinename");
    EXPECT_STREQ(ctx->message.routineName, "averylon");
}

TEST_F(ContextStore, SilentUnitAtLevelZeroIsForcedOnlyByEnterRoutine) {
    PlotContext* ctx = enterRoutine(0, 3, "setup");
    // The file position of this stream shows whether a warning was written, without reading the
    // text back.
    FILE* capture = std::tmpfile();
    ctx->output.warningStream = capture;

    ctx->message.warningUnit = 0;
    // The tolerant entry objects to level 0 too, but it returns the block and leaves unit 0 alone.
    // The warning is therefore counted while the stream stays at position 0.
    EXPECT_EQ(enterRoutineTolerant("tolerant"), ctx);
    EXPECT_EQ(ctx->message.warningUnit, 0);
    EXPECT_EQ(ctx->message.warningCount, 1);
    EXPECT_EQ(std::ftell(capture), 0);

    // At level 0 this entry sets the silent unit back to 6 before it reports, so the refusal for
    // the range 2 to 3 does reach the stream.
    EXPECT_EQ(enterRoutine(2, 3, "curve"), nullptr);
    EXPECT_EQ(ctx->message.warningUnit, 6);
    EXPECT_EQ(ctx->message.warningCount, 2);
    EXPECT_GT(std::ftell(capture), 0);

    // Printing off: counted, nothing written.
    long written = std::ftell(capture);
    ctx->message.warningsOn = 0;
    EXPECT_EQ(enterRoutine(1, 1, "graf"), nullptr);
    EXPECT_EQ(ctx->message.warningCount, 3);
    EXPECT_EQ(std::ftell(capture), written);
    // The block still points at this stream, so no routine may warn through it after the close.
    std::fclose(capture);
}

TEST_F(ContextStore, TolerantEntryAsFirstCallStillReturnsTheNewBlock) {
    testing::internal::CaptureStdout();
    PlotContext* ctx = enterRoutineTolerant("erase");
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx, currentPlotContext());
    EXPECT_EQ(out, " <<<< Warning   3: Incorrect level in erase!   (   0)\n");
    // With the level raised above 0 the tolerant entry has nothing to report, and the count stays
    // at the one warning from the first call.
    ctx->session.plotLevel = 2;
    EXPECT_EQ(enterRoutineTolerant("erase"), ctx);
    EXPECT_EQ(ctx->message.warningCount, 1);
}

// The status carries the slot number in and the result out. Without thread mode a slot request
// fails with 1, while an unknown request such as 9 leaves the status as it was.
TEST_F(ContextStore, SlotRequestsWithoutThreadMode) {
    int status = 0;
    EXPECT_EQ(plotContextStore(StoreSlot, &status), nullptr);
    EXPECT_EQ(status, 1);
    status = 5;
    EXPECT_EQ(plotContextStore(9, &status), nullptr);
    EXPECT_EQ(status, 5);
}

namespace {

// Ends thread mode when a test leaves, whatever happened.
struct ThreadModeGuard {
    // The number of slots goes in through status, and the store's answer replaces it for the test
    // to inspect.
    explicit ThreadModeGuard(int slots) {
        status = slots;
        plotContextStore(StoreStartThreads, &status);
    }
    // Running this from a destructor also covers an ASSERT that returns early. It comes before the
    // fixture's TearDown, so the final free happens outside thread mode.
    ~ThreadModeGuard() {
        int ignored = 0;
        plotContextStore(StoreEndThreads, &ignored);
    }
    int status = 0;
};

} // namespace

TEST_F(ContextStore, ThreadModeGivesEachThreadItsOwnBlock) {
    PlotContext* single = enterRoutine(0, 3, "single");
    ThreadModeGuard threads(4);
    EXPECT_EQ(threads.status, 3); // a single block already existed

    PlotContext* blocks[2] = {nullptr, nullptr};
    PlotContext* seen[2] = {nullptr, nullptr};
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t)
        workers.emplace_back([&, t] {
            // The threads write to different array elements, so the arrays need no lock. They are
            // read after the joins.
            blocks[t] = enterRoutine(0, 3, t == 0 ? "one" : "two");
            seen[t] = currentPlotContext();
            EXPECT_EQ(enterRoutine(0, 3, "again"), blocks[t]);
        });
    for (auto& w : workers) w.join();

    ASSERT_NE(blocks[0], nullptr);
    ASSERT_NE(blocks[1], nullptr);
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_NE(blocks[0], single);
    EXPECT_EQ(seen[0], blocks[0]);
    EXPECT_EQ(seen[1], blocks[1]);
    EXPECT_EQ(currentPlotContext(), nullptr); // this thread has no slot yet

    std::set<PlotContext*> bySlot;
    // Two of the four slots are taken, and the blocks are still there after their threads have
    // ended. A free slot gives a null block with status 0. Which thread got which slot depends on
    // timing, hence the comparison as sets.
    for (int i = 0; i < 4; ++i) {
        int status = i;
        PlotContext* block = plotContextStore(StoreSlot, &status);
        EXPECT_EQ(status, 0);
        if (block != nullptr) bySlot.insert(block);
    }
    EXPECT_EQ(bySlot, (std::set<PlotContext*>{blocks[0], blocks[1]}));
    // Slots are numbered from 0, so with four of them the number 4 is the first one outside.
    int outside = 4;
    EXPECT_EQ(plotContextStore(StoreSlot, &outside), nullptr);
    EXPECT_EQ(outside, 1);
}

TEST_F(ContextStore, LockSerialisesTheChoiceOfWarningFileNames) {
    TempDir dir(true);
    ThreadModeGuard threads(8);
    std::vector<std::string> names(8);
    std::vector<std::thread> workers;
    std::atomic<int> ready{0};
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&, t] {
            PlotContext* ctx = enterRoutine(0, 3, "worker");
            ctx->message.errorFileForced = 1;
            // The threads wait here for one another, so that their first warnings, which choose
            // the file names, come as close together as possible.
            ++ready;
            while (ready.load() < 8) std::this_thread::yield();
            warn(ctx, 1);
            names[t] = ctx->message.errorFileName;
            // Closing flushes the warning to disk before the main thread reads the file.
            std::fclose(ctx->output.errorStream);
        });
    for (auto& w : workers) w.join();
    std::set<std::string> distinct(names.begin(), names.end());
    // Two threads that picked the same name would make the set smaller than eight.
    EXPECT_EQ(distinct.size(), 8u);
    for (const std::string& name : names)
        EXPECT_EQ(dir.read(name), " <<<< Warning   1: Negative parameter in worker!\n") << name;
}

TEST_F(ContextStore, NoFreeSlotEndsTheProcessAsAFailure) {
    // The threadsafe style runs the test binary again for the child process, which suits a
    // statement that starts threads. The one slot goes to the child's main thread, so the second
    // thread finds none and the process exits with code 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message goes to standard output, and a death test reads standard error.
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            ThreadModeGuard threads(1);
            enterRoutine(0, 3, "owner");
            std::thread([] { enterRoutine(0, 3, "late"); }).join();
        },
        testing::ExitedWithCode(1), "^>>>> Too many threads!\n$");
}
