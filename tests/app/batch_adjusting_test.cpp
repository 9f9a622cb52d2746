#include "app/batch_adjusting.h"

#include "app/input_file_scan.h"
#include "common/address_space.h"
#include "common/temp_dir.h"
#include "platform/console_lines.h"
#include "platform/sequential_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace enf;

namespace {

// The batch road's two readings of a file in the test's folder, with the columns ENF, Age
// and Sex in this order and the default reference; console lines are captured.
class BatchFile : public ::testing::Test {
protected:
    void SetUp() override {
        Cbalvetri& b = cbalvetri;
        b = Cbalvetri{};
        storeModelConstants(b, referenceModelConstants);
        b.ref_age = 18.0f;
        b.ref_sex = 1.0f;
        b.f_in.assign(dir.file("in.csv"));
        b.f_out.assign(dir.file("in_ADJUSTED.csv"));
        b.file_ok = 1;
        b.col_set = 1;
        b.col_enf = 1;
        b.col_age = 2;
        b.col_sex = 3;
    }
    void TearDown() override { rtl::clearFileFaults(); }

    static ScanOutcome scan() {
        cbalvetri.comma_def = 2;
        cbalvetri.comma_in_change = 0;
        return scanInputFile(cbalvetri);
    }
    std::optional<std::string> output() const {
        if (!dir.exists("in_ADJUSTED.csv")) return std::nullopt;
        return dir.read("in_ADJUSTED.csv");
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    rtl::ConsoleCapture console;
};

// A line without end, or one that grows eightfold as its TABs are expanded, is refused as
// too long at the cost of the line text alone: both readings stay within a bound far below
// the size of the line.
TEST_F(BatchFile, HostileLinesAreRefusedWithinBoundedMemory) {
    if (!addressSpaceCanBeLimited) GTEST_SKIP() << "the address space of a sanitized build";
    constexpr size_t bound = size_t{48} << 20;
    struct Case {
        const char* name;
        void (*make)(const TempDir& dir);
    } cases[] = {
        // 256 MiB without a line end, made as a sparse file.
        {"no line end",
         [](const TempDir& d) {
             d.write("in.csv", "ENF;Age;Sex\n10;40;0\n");
             std::filesystem::resize_file(d.path() / "in.csv", std::uintmax_t{256} << 20);
         }},
        {"TABs",
         [](const TempDir& d) { d.write("in.csv", "ENF;Age;Sex\n" + std::string(8 << 20, '\t')); }},
    };
    for (const Case& c : cases) {
        c.make(dir);
        EXPECT_TRUE(withinAddressSpace(bound, [] {
            const ScanOutcome s = scan();
            const RunOutcome r = adjustFile(cbalvetri);
            return s.stop == ScanStop::LineTooLong && r.stop == RunStop::LineTooLong;
        })) << c.name;
    }
}

// A disk that fills up at any byte of a run that stops on a line of the input: the output
// holds the whole lines written before that line, or the run fails and leaves the folder as
// it was, with an earlier output or none, and no file of its own.
TEST_F(BatchFile, FullDiskLeavesWholeLinesOrNothing) {
    dir.write("in.csv", "ENF;Age;Sex\n10;40;0\n10.5;65;1\n10;40;2\n");
    ASSERT_EQ(adjustFile(cbalvetri).stop, RunStop::SexNotCoded);
    const std::string whole = *output();
    ASSERT_EQ(std::count(whole.begin(), whole.end(), '\n'), 3);
    const std::string earlier = "earlier\r\n";
    for (size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE("disk full after " + std::to_string(n) + " bytes");
        const bool withEarlier = n % 2 == 0;
        std::filesystem::remove(dir.path() / "in_ADJUSTED.csv");
        if (withEarlier) dir.write("in_ADJUSTED.csv", earlier);
        rtl::failWritesAfter(static_cast<long long>(n));
        const RunOutcome r = adjustFile(cbalvetri);
        rtl::clearFileFaults();
        if (n == whole.size()) {
            EXPECT_EQ(r.stop, RunStop::SexNotCoded);
            EXPECT_EQ(output(), whole);
        } else {
            EXPECT_EQ(r.stop, RunStop::WriteFailed);
            EXPECT_EQ(r.status, ENOSPC);
            EXPECT_EQ(output(), withEarlier ? std::optional(earlier) : std::nullopt);
        }
        EXPECT_EQ(files().size(), output() ? 2u : 1u);
    }
}

// Fields longer than the 20 characters of ch20 are refused as no number, by the scan and by
// the run; a field that fits, blanks around it left aside, reads as before.
TEST_F(BatchFile, NumbersLongerThanTheirFieldAreNoNumbers) {
    struct Case {
        const char* line;
        RunStop stop;
        int comma_def; // as the scan settles it
    } cases[] = {
        {"12.30000000000000000xyz;40;0", RunStop::EnfNotNumeric, 2},
        {"10;12.3                 garbage;0", RunStop::AgeNotNumeric, 2},
        {"10;40.000000000000000000,5;0", RunStop::AgeNotNumeric, 2},
        {"  10.50000000000000000   ;40;0", RunStop::Completed, 0},
        {"10;40;Female, as she says", RunStop::Completed, 2},
    };
    for (const Case& c : cases) {
        dir.write("in.csv", std::string("ENF;Age;Sex\n") + c.line + "\n");
        console.clear();
        EXPECT_EQ(scan().stop, ScanStop::Scanned) << c.line;
        EXPECT_EQ(cbalvetri.comma_def, c.comma_def) << c.line;
        EXPECT_EQ(cbalvetri.comma_in_change, 0) << c.line;
        cbalvetri.comma_def = 0;
        EXPECT_EQ(adjustFile(cbalvetri).stop, c.stop) << c.line;
        const bool refused = c.stop != RunStop::Completed;
        EXPECT_EQ(console.lines(),
                  refused ? std::vector<std::string>{"  Input non adeguato al formato richiesto "
                                                     "(FLOAT+)"}
                          : std::vector<std::string>{})
            << c.line;
    }
}

} // namespace
