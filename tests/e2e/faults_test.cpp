// The calculator's two roads under faults that the platform injects: no memory at the Nth
// allocation of the system's own (once, or from then on), a disk that fills up after N bytes.
// Every run ends in the system's own messages, never in a crash or a hang; what is presented
// as complete is complete; the input file stays as it was.
#include "batch_fixture.h"

#include "platform/allocation.h"
#include "platform/sequential_files.h"

#include <optional>

namespace e2e {
namespace {

// What a run left behind.
struct Left {
    std::vector<std::pair<std::wstring, std::wstring>> boxes;
    std::vector<std::string> console;
    bool stalled = false; // the person could not go on: a control the script needs is missing
    bool done = false;    // the batch screen's done mark was set
    std::optional<std::string> output;
};

bool anyBoxSays(const Left& left, std::initializer_list<const wchar_t*> texts) {
    for (const auto& box : left.boxes)
        for (const wchar_t* text : texts)
            if (box.second.find(text) != std::wstring::npos) return true;
    return false;
}

bool noMemoryShown(const Left& left) {
    return anyBoxSays(left, {L"Not enough memory", L"(Cannot allocate memory)"});
}

bool containsLine(const std::vector<std::string>& lines, std::string_view start) {
    return std::any_of(lines.begin(), lines.end(),
                       [start](const std::string& l) { return l.starts_with(start); });
}

class InjectedFaults : public Batch {
public:
    static inline const std::string input = "ENF;Age;Sex\n10;40;0\n10.5;65;1\n";

    // One run from a fresh start: the fault set, the person's actions queued, the program run
    // with every box clicked away at once.
    Left run(const std::function<void()>& fault, const std::function<void()>& actions) {
        TearDown();
        SetUp();
        dir.write("in.csv", input);
        std::filesystem::remove(dir.path() / "in_ADJUSTED.csv");
        script::answerEveryMessageBox();
        fault();
        actions();
        Left left;
        try {
            enf::mai();
        } catch (const script::Stalled&) {
            left.stalled = true;
        } catch (const script::ProcessExit&) {
        }
        rtl::clearAllocationFault();
        rtl::clearFileFaults();
        left.boxes = boxes();
        left.console = consoleLines();
        left.done = cbalvetri.igreen == 1;
        if (dir.exists("in_ADJUSTED.csv")) left.output = dir.read("in_ADJUSTED.csv");
        EXPECT_EQ(dir.read("in.csv"), input);
        return left;
    }

    void batchRoad() {
        openScreen();
        choose("in.csv");
        tickColumns();
        script::click(L"OK");
        chooseOk();
    }
    // Types into a field that a person can click into; a field that was never made stops
    // the person.
    static void typeIntoShown(const int& field, std::wstring_view typed) {
        script::run(
            [&field] {
                if (window(field) == nullptr || !visible(field)) script::fail(L"no such field");
                win::SetFocus(window(field));
            },
            L"click into a text field");
        script::replaceText(typed);
    }
    void singleValueRoad() {
        script::click(L"Single data diagnostics");
        typeIntoShown(cbalvetri.id_co_enf, L"10.5");
        typeIntoShown(cbalvetri.id_cage, L"65");
        script::pick(L" F");
        script::click(L"COMPUTE");
        script::click(L"OK");
        chooseOk();
    }

    // Runs the road with the Nth allocation failing, for every N up to the run's last
    // allocation; check judges each run against the run without a fault.
    void sweepMemory(bool persistent, void (InjectedFaults::*road)(),
                     const std::function<void(const Left& clean, const Left& left)>& check) {
        const Left clean = run([] {}, [this, road] { (this->*road)(); });
        ASSERT_FALSE(clean.stalled);
        for (int n = 0;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + (persistent ? " and on" : ""));
            const Left left = run([n, persistent] { rtl::failAllocation(n, persistent); },
                                  [this, road] { (this->*road)(); });
            if (!rtl::allocationFaultHappened()) {
                EXPECT_EQ(left.console, clean.console);
                break;
            }
            EXPECT_TRUE(noMemoryShown(left));
            check(clean, left);
            if (HasFailure()) break;
        }
    }
};

// The output is complete, with the done mark and the "Created the file" line, or it is not
// presented as complete and holds no more than the beginning of the complete output.
void judgeBatch(const Left& clean, const Left& left) {
    ASSERT_TRUE(clean.done && clean.output);
    const bool created = containsLine(left.console, " *- Created the file: ");
    EXPECT_EQ(left.done, created);
    if (created) {
        EXPECT_EQ(left.output, clean.output);
    } else if (left.output) {
        EXPECT_TRUE(clean.output->starts_with(*left.output)) << *left.output;
    }
}

// A result is shown only as the complete computation: its summary lines are those of the
// run without a fault.
void judgeSingleValue(const Left& clean, const Left& left) {
    auto summary = [](const std::vector<std::string>& lines) {
        std::vector<std::string> shown;
        for (const std::string& line : lines)
            if (!line.starts_with(" file:")) shown.push_back(line);
        return shown;
    };
    const std::vector<std::string> all = summary(clean.console);
    ASSERT_FALSE(all.empty());
    const std::vector<std::string> shown = summary(left.console);
    if (!shown.empty()) {
        EXPECT_EQ(shown, all);
    }
}

TEST_F(InjectedFaults, BatchRoadWithoutMemoryOnce) {
    sweepMemory(false, &InjectedFaults::batchRoad, judgeBatch);
}
TEST_F(InjectedFaults, BatchRoadWithoutMemoryFromThenOn) {
    sweepMemory(true, &InjectedFaults::batchRoad, judgeBatch);
}
TEST_F(InjectedFaults, SingleValueRoadWithoutMemoryOnce) {
    sweepMemory(false, &InjectedFaults::singleValueRoad, judgeSingleValue);
}
TEST_F(InjectedFaults, SingleValueRoadWithoutMemoryFromThenOn) {
    sweepMemory(true, &InjectedFaults::singleValueRoad, judgeSingleValue);
}

// A disk that fills up anywhere in the output, at every byte of it: the failure is reported,
// nothing is presented as complete, and no file holds a part of the output: the folder holds
// what it held before (an output of an earlier run, or none) and no file of the run's own.
TEST_F(InjectedFaults, BatchRoadOnADiskThatFillsUp) {
    const Left clean = run([] {}, [this] { batchRoad(); });
    ASSERT_TRUE(clean.output);
    const long long size = static_cast<long long>(clean.output->size());
    const std::string earlier = "earlier output\r\n";
    for (long long n = 0; n <= size; ++n) {
        SCOPED_TRACE("disk full after " + std::to_string(n) + " bytes");
        // Every other run finds the output of an earlier run.
        const bool withEarlier = n % 2 == 1;
        const Left left = run(
            [&, n] {
                if (withEarlier) dir.write("in_ADJUSTED.csv", earlier);
                rtl::failWritesAfter(n);
            },
            [this] { batchRoad(); });
        EXPECT_EQ(files(), withEarlier || n == size
                               ? (std::vector<std::string>{"in.csv", "in_ADJUSTED.csv"})
                               : std::vector<std::string>{"in.csv"});
        if (n == size) {
            EXPECT_EQ(left.console, clean.console);
            EXPECT_EQ(left.output, clean.output);
            continue;
        }
        EXPECT_EQ(left.output, withEarlier ? std::optional(earlier) : std::nullopt);
        EXPECT_FALSE(left.done);
        EXPECT_FALSE(containsLine(left.console, " *- Created the file: "));
        EXPECT_TRUE(containsLine(left.console, "  I/O Write error:  28"));
        EXPECT_TRUE(anyBoxSays(left, {L" The output file cannot be written: "}));
        EXPECT_TRUE(anyBoxSays(left, {L"No output file was written."}));
        if (HasFailure()) break;
    }
}

} // namespace
} // namespace e2e
