#include "app/batch_adjusting.h"

#include "app/input_file_scan.h"
#include "common/address_space.h"
#include "common/temp_dir.h"
#include "platform/console_lines.h"
#include "platform/sequential_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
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

// The header's names as the scan keeps them: without the byte-order mark of a file saved with
// one (which counts for no field and for none of the 20 characters), and with col_cut telling
// the names that the 20 characters cut inside a UTF-8 character (the field holding UTF-8 up to
// that character's end) from those that fill them exactly or end in a Latin-1 letter that the
// field goes on after. The run copies the header with its mark.
TEST_F(BatchFile, HeaderNamesLeaveTheByteOrderMarkAndKnowWhetherTheyWereCut) {
    const std::string header = "\xEF\xBB\xBF"
                               "ENF;Age;Sex;Prevalenza della et\xE0;  abcdefghijklmnopqrs\xC3  ;"
                               "Lunghezza della cit\xC3\xA0 media;\xEF\xBB\xBFx;"
                               "Prevalenza della et\xE0 xx;  abcdefghijklmnopqrs\xC3xyz;"
                               "Prevalenza della et\xE0\xA0x;Costo medio annuo \xE2\x82\xAC;"
                               "C\xE0sto medio annuo \xE2\x82\xAC;A header name of this length";
    dir.write("in.csv", header + "\n10;40;0\n");
    ASSERT_EQ(scan().stop, ScanStop::Scanned);
    const Cbalvetri& b = cbalvetri;
    ASSERT_EQ(b.ng, 13);
    const char* names[] = {"ENF",
                           "Age",
                           "Sex",
                           "Prevalenza della et\xE0",
                           "abcdefghijklmnopqrs\xC3",
                           "Lunghezza della cit\xC3",
                           "\xEF\xBB\xBFx", // only the line's own mark is passed over
                           "Prevalenza della et\xE0",
                           "abcdefghijklmnopqrs\xC3",
                           "Prevalenza della et\xE0",
                           "Costo medio annuo \xE2\x82",
                           "C\xE0sto medio annuo \xE2\x82",
                           "A header name of thi"};
    const int cut[] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
    for (int i = 1; i <= 13; ++i) {
        EXPECT_EQ(b.col_label[i].trimmed(), names[i - 1]) << i;
        EXPECT_EQ(b.col_cut[i], cut[i - 1]) << i;
    }
    ASSERT_EQ(adjustFile(cbalvetri).stop, RunStop::Completed);
    EXPECT_EQ(output()->substr(0, header.size() + 1), header + ";");
}

// A large file of every kind of line a spreadsheet or a person leaves: CR LF, LF and lone CR
// line ends, quoted texts (one holding ';'), TABs, blank lines, lines short of the chosen
// fields, missing values, blanks around numbers, every sex code, lines of nearly 4096
// characters and no line end after the last line. Columns: Subject;ENF;Note;Age;Sex;Comment.
std::string subjectsFile(char point, int lines) {
    uint64_t state = 2026;
    auto next = [&state](uint64_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<int>((state >> 33) % n);
    };
    const char* sexes[] = {"0", "1", "M", "F", "m", "f", "Female", " male ", "1;x"};
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n"};
    std::string file = "Subject;\"ENF, counts/mm\";Note;Age;Sex;Comment\r\n";
    for (int k = 1; k <= lines; ++k) {
        const int kind = next(40);
        std::string line = "P" + std::to_string(k) + ";";
        if (kind == 0) {
            line = "";
        } else if (kind == 1) {
            line = "      ";
        } else if (kind == 2) {
            line += std::to_string(next(300) / 10) + point + "5";
        } else {
            const int enf = next(350);
            line += (kind == 3 ? "  " : "") + std::to_string(enf / 10) + point +
                    std::to_string(enf % 10) + (kind == 4 ? "   " : "") + ";";
            line += kind == 5 ? "\"Rossi, Mario\"" : kind == 6 ? "a\tb" : "";
            line += ";";
            if (kind != 7) line += std::to_string(18 + next(73));
            if (kind == 8) line += std::string(1, point) + "5";
            line += ";";
            line += kind == 9 ? "" : sexes[next(9)];
            if (kind == 10) line += ";" + std::string(3900 + next(150), 'x');
            if (kind == 11) line += ";\"Rossi; Mario\";;";
        }
        file += line + ends[next(4)];
    }
    file += "P0;10" + std::string(1, point) + "5;;40;F";
    return file;
}

uint64_t digest(std::string_view bytes) {
    uint64_t h = 14695981039346656037u;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211u;
    return h;
}

// The scan and the run over that file, and over it with one line changed so that the run
// stops there: the outcomes, the separator states, the output and the console lines are those
// that the road has always given.
TEST_F(BatchFile, LargeFilesGiveTheOutputTheyAlwaysGave) {
    struct Case {
        const char* name;
        char point;
        int changedLine; // 0: none; an empty text: a line of 5000 characters
        const char* changed;
        ScanStop scanStop;
        int comma_def, comma_in_change; // as the scan leaves them
        RunStop stop;
        int stopLine, comma_out;
        size_t outputSize;
        uint64_t outputDigest;
        size_t consoleLines;
        uint64_t consoleDigest;
    } cases[] = {
        {"dot", '.', 0, "", ScanStop::Scanned, 0, 0, RunStop::Completed, 0, 0, 1848585,
         0x2a7ebc20eb1a6f47u, 11836, 0x56fc8be4a54fab65u},
        {"comma", ',', 0, "", ScanStop::Scanned, 1, 0, RunStop::Completed, 0, 1, 1848585,
         0xb6ddcd3871af9689u, 11836, 0x56fc8be4a54fab65u},
        {"bad ENF", '.', 9000, "P;\"12.5\";;40;1", ScanStop::Scanned, 0, 0, RunStop::EnfNotNumeric,
         0, 0, 1003927, 0x708b4646ab78f487u, 11402, 0x3d9bd9f3f17e5e93u},
        {"bad age", ',', 7000, "P;12;;40 years;1", ScanStop::Scanned, 1, 0, RunStop::AgeNotNumeric,
         0, 1, 779102, 0xbf7380742faef248u, 11303, 0x93253ad5adab7c03u},
        {"bad sex", '.', 5000, "P;12;;40;2", ScanStop::Scanned, 0, 0, RunStop::SexNotCoded, 0, 0,
         530851, 0x390032e3897b8125u, 11187, 0x4c3749d860f84ab5u},
        {"long line", '.', 11000, "", ScanStop::LineTooLong, 0, 0, RunStop::LineTooLong, 7315, 0,
         1176649, 0x50e7d8173f63d876u, 7290, 0x440caf0b07dac1c5u},
        {"mixed", '.', 3000, "P;12,5;;40;1", ScanStop::Scanned, 0, 2, RunStop::MixedSeparators, 0,
         0, 0, 0xcbf29ce484222325u, 11081, 0x8ea64619df32d6d5u},
    };
    for (const Case& c : cases) {
        std::string file = subjectsFile(c.point, 12000);
        if (c.changedLine > 0) {
            size_t at = 0;
            for (int n = 0; n < c.changedLine; ++n) at = file.find_first_of("\r\n", at) + 1;
            if (file[at] == '\n') ++at;
            const size_t end = file.find_first_of("\r\n", at);
            file.replace(at, end - at,
                         *c.changed ? std::string(c.changed) : std::string(5000, 'y'));
        }
        dir.write("in.csv", file);
        std::filesystem::remove(dir.path() / "in_ADJUSTED.csv");
        console.clear();
        Cbalvetri& b = cbalvetri;
        b.col_enf = 2;
        b.col_age = 4;
        b.col_sex = 5;
        const ScanOutcome s = scan();
        EXPECT_EQ(s.stop, c.scanStop) << c.name;
        EXPECT_EQ(b.ng, 6) << c.name;
        EXPECT_EQ(b.col_label[2].trimmed(), "\"ENF, counts/mm\"") << c.name;
        EXPECT_EQ(b.comma_def, c.comma_def) << c.name;
        EXPECT_EQ(b.comma_in_change, c.comma_in_change) << c.name;
        b.comma_out = -1;
        const RunOutcome r = adjustFile(b);
        EXPECT_EQ(r.stop, c.stop) << c.name;
        EXPECT_EQ(r.line, c.stopLine) << c.name;
        EXPECT_EQ(b.comma_out, c.comma_out) << c.name;
        const std::string out = output().value_or("");
        EXPECT_EQ(out.size(), c.outputSize) << c.name;
        EXPECT_EQ(digest(out), c.outputDigest) << c.name;
        std::string shown;
        for (const std::string& line : console.lines()) shown += line + '\n';
        EXPECT_EQ(console.lines().size(), c.consoleLines) << c.name;
        EXPECT_EQ(digest(shown), c.consoleDigest) << c.name;
    }
}

// A line whose fields are plain is taken at once; every line, plain or not, gives on that
// road exactly what it gives field by field: the outcome, the output, the console lines and
// every byte of the block, after plain lines of either separator and with the columns in
// any order.
TEST_F(BatchFile, LinesTakenAtOnceGiveWhatTheyGiveFieldByField) {
    static_assert(std::is_trivially_copyable_v<Cbalvetri>);
    const std::string lines[] = {"12;40;1",
                                 "  12 ; 40 ;  m ",
                                 "12.;40;F",
                                 ".5;40;0",
                                 "5,;40,5;f",
                                 "12,5;40.5;1",
                                 ";40;1",
                                 "12;;1",
                                 "12;40;",
                                 "12;40",
                                 "12",
                                 "",
                                 "   ",
                                 ";;",
                                 "\"12\";40;1",
                                 "12;\"40\";1",
                                 "+12;40;1",
                                 "-12;40;1",
                                 "12;-40;1",
                                 "12;40;-1",
                                 "1e3;40;1",
                                 "1E-3;40;1",
                                 "12.5.1;40;1",
                                 "12,5,1;40;1",
                                 "12.5,1;40;1",
                                 ".;40;1",
                                 ",;40;1",
                                 "12;.;1",
                                 "0000000000000012;40;1",
                                 "123456789012345;40;1",
                                 "1234567890123456;40;1",
                                 "0.1234567890123456;40;1",
                                 "12345678901234567890;40;1",
                                 "123456789012345678901;40;1",
                                 "  12345678901234567890;40;1",
                                 "99999999;40;1",
                                 "99999;1e9;0",
                                 "NaN;40;1",
                                 "inf;40;1",
                                 "-inf;40;1",
                                 "12;nan;1",
                                 "12;40;Male",
                                 "12;40;female",
                                 "12;40;2",
                                 "12;40;x",
                                 "12;40; 1 2",
                                 "12;40;1;",
                                 "12;40;1;;;",
                                 "12;40;1;extra",
                                 "12\r;40;1",
                                 "12;4 0;1",
                                 "1 2;40;1",
                                 "\t12;40;1",
                                 "12;40;\t1",
                                 std::string("12;40\0;1", 8),
                                 std::string("12;40;\0", 7),
                                 "12;40;" + std::string(300, ' ') + "1",
                                 "12;40;" + std::string(19, ' ') + "1",
                                 "12;40;" + std::string(20, ' ') + "1",
                                 "12;40;1" + std::string(100, ' '),
                                 "12;40;1;" + std::string(5000, 'y'),
                                 "0;0;0",
                                 "350;90;1",
                                 "12;40;mM",
                                 "12;40;0x",
                                 "12 .5;40;1",
                                 "1,000;40;1",
                                 "12;40.25;F",
                                 "012.50;040;f",
                                 "123456789012345.123;40;1",
                                 "0.123456789012345;40;1",
                                 "12;1234567890123456;1"};
    const char* before[] = {"", "12.5;40;M\r\n", "12,5;40;M\r\n", "12;40;M\r\n"};
    const std::array<int, 3> columns[] = {{1, 2, 3}, {3, 1, 2}, {2, 2, 3}};
    const auto block = std::make_unique<Cbalvetri>();
    const auto fieldByField = std::make_unique<Cbalvetri>();
    for (const std::string& line : lines)
        for (const char* first : before)
            for (const auto& [enf, age, sex] : columns)
                for (int comma_def : {0, 1}) {
                    const std::string name = "\"" + line.substr(0, 40) + "\" after \"" + first +
                                             "\", columns " + std::to_string(enf) +
                                             std::to_string(age) + std::to_string(sex) +
                                             ", separator " + std::to_string(comma_def);
                    dir.write("in.csv",
                              "ENF;Age;Sex\r\n" + std::string(first) + line + "\r\n7.5;33;0\r\n");
                    Cbalvetri& b = cbalvetri;
                    b.col_enf = enf;
                    b.col_age = age;
                    b.col_sex = sex;
                    b.comma_def = comma_def;
                    std::memcpy(block.get(), &b, sizeof b);
                    struct Road {
                        RunOutcome outcome;
                        std::optional<std::string> output;
                        std::vector<std::string> console;
                    } roads[2];
                    for (LineRoad road : {LineRoad::FieldByField, LineRoad::PlainAtOnce}) {
                        std::memcpy(&b, block.get(), sizeof b);
                        std::filesystem::remove(dir.path() / "in_ADJUSTED.csv");
                        console.clear();
                        Road& r = roads[road == LineRoad::PlainAtOnce];
                        r.outcome = adjustFile(b, road);
                        r.output = output();
                        r.console = console.lines();
                        if (road == LineRoad::FieldByField)
                            std::memcpy(fieldByField.get(), &b, sizeof b);
                    }
                    EXPECT_EQ(roads[1].outcome.stop, roads[0].outcome.stop) << name;
                    EXPECT_EQ(roads[1].outcome.status, roads[0].outcome.status) << name;
                    EXPECT_EQ(roads[1].outcome.line, roads[0].outcome.line) << name;
                    EXPECT_EQ(roads[1].output, roads[0].output) << name;
                    EXPECT_EQ(roads[1].console, roads[0].console) << name;
                    EXPECT_EQ(std::memcmp(&b, fieldByField.get(), sizeof b), 0) << name;
                }
}

} // namespace
