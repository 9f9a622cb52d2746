// The batch road's two readings of any input file: the separator scan of the file choice,
// then, for a file it accepts, the batch run with columns and a decimal separator from the
// input. The output holds the input's lines, each with seven fields appended, up to the line
// where a run stops. The run that takes plain lines at once gives what the run field by field
// gives: the same outcome, output, console lines and block.
// Input: the ENF, age and sex columns (a byte each, taken modulo the header's count), the
// separator settled for lines without one (a byte: even '.', odd ','), then the file's bytes.
#include "app/batch_adjusting.h"
#include "app/input_file_scan.h"
#include "fuzz_input.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

using namespace enf;

namespace {

std::vector<std::string> outputLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    FUZZ_CHECK(start == bytes.size());
    return lines;
}

// Each output line is its input line and seven fields; only a completed run writes them all.
void checkOutput(const std::vector<std::string>& in, const std::string& bytes, bool completed) {
    const std::vector<std::string> out = outputLines(bytes);
    FUZZ_CHECK(out.size() <= in.size());
    if (completed) FUZZ_CHECK(out.size() == in.size());
    for (size_t k = 0; k < out.size(); ++k) {
        std::string_view line = in[k];
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        FUZZ_CHECK(out[k].starts_with(line));
        const std::string_view added = std::string_view(out[k]).substr(in[k].size());
        FUZZ_CHECK(std::count(added.begin(), added.end(), ';') == 7);
    }
}

struct RoadResult {
    RunOutcome outcome;
    std::optional<std::string> output;
    std::string console;
};

// A run of the road from the block as it stands, its output removed first.
RoadResult runRoad(Cbalvetri& b, LineRoad road, TempDir& dir) {
    std::filesystem::remove(dir.path() / "in_ADJUSTED.csv");
    std::string console;
    const rtl::ConsoleSink before =
        rtl::setConsoleSink([&console](std::string_view text) { console += text; });
    RoadResult result{adjustFile(b, road), std::nullopt, {}};
    rtl::setConsoleSink(before);
    result.console = std::move(console);
    if (dir.exists("in_ADJUSTED.csv")) result.output = dir.read("in_ADJUSTED.csv");
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (silenceConsole(), true);
    (void)silenced;
    FuzzInput input(data, size);
    const int enf = input.byte(), age = input.byte(), sex = input.byte();
    const int separator = input.byte() % 2;
    TempDir& dir = fuzzDirectory();
    const std::string in = dir.file("in.csv"), out = dir.file("in_ADJUSTED.csv");
    dir.write("in.csv", std::string(input.rest()));
    std::filesystem::remove(out);

    Cbalvetri& b = cbalvetri;
    b = Cbalvetri{};
    storeModelConstants(b, referenceModelConstants);
    b.ref_age = 18.0f;
    b.ref_sex = 1.0f;
    b.f_in.assign(in);
    b.f_out.assign(out);
    b.comma_def = 2;
    const ScanOutcome scan = scanInputFile(b);
    const std::vector<std::string> lines = linesOf(input.rest());
    if (scan.stop != ScanStop::Scanned) {
        FUZZ_CHECK(scan.stop != ScanStop::Empty || lines.empty());
        return 0;
    }
    FUZZ_CHECK(b.ng >= fewestColumns && b.ng <= mostColumns);
    FUZZ_CHECK(b.comma_def >= 0 && b.comma_def <= 2);
    for (const std::string& line : lines) FUZZ_CHECK(line.size() <= longestLine);
    if (b.comma_in_change > 0) return 0; // the file choice refuses both separators

    b.col_enf = 1 + enf % b.ng;
    b.col_age = 1 + age % b.ng;
    b.col_sex = 1 + sex % b.ng;
    if (b.comma_def == 2) b.comma_def = separator;
    static_assert(std::is_trivially_copyable_v<Cbalvetri>);
    static const auto start = std::make_unique<Cbalvetri>();
    static const auto fieldByField = std::make_unique<Cbalvetri>();
    std::memcpy(start.get(), &b, sizeof b);
    const RoadResult general = runRoad(b, LineRoad::FieldByField, dir);
    std::memcpy(fieldByField.get(), &b, sizeof b);
    std::memcpy(&b, start.get(), sizeof b);
    const RoadResult plain = runRoad(b, LineRoad::PlainAtOnce, dir);
    FUZZ_CHECK(plain.outcome.stop == general.outcome.stop);
    FUZZ_CHECK(plain.outcome.status == general.outcome.status);
    FUZZ_CHECK(plain.outcome.line == general.outcome.line);
    FUZZ_CHECK(plain.output == general.output);
    FUZZ_CHECK(plain.console == general.console);
    FUZZ_CHECK(std::memcmp(&b, fieldByField.get(), sizeof b) == 0);
    const RunOutcome run = plain.outcome;
    FUZZ_CHECK(run.stop != RunStop::InputOpenFailed && run.stop != RunStop::EmptyInput);
    checkOutput(lines, dir.read("in_ADJUSTED.csv"), run.stop == RunStop::Completed);
    // The run leaves no file of its own besides the output.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        FUZZ_CHECK(entry.path().filename() == "in.csv" ||
                   entry.path().filename() == "in_ADJUSTED.csv");
    // A field that shows the second separator is either a number, which the scan saw and
    // refused the file for, or stops the run by its check before the separators count.
    FUZZ_CHECK(run.stop != RunStop::MixedSeparators);
    return 0;
}
