// Files, paths and failures that the batch road refuses with an error box instead of cutting,
// overflowing or staying silent.
#include "batch_fixture.h"

#include "platform/sequential_files.h"

#include <cerrno>
#include <ostream>

#include <sys/stat.h>

namespace e2e {
namespace {

std::string columns(int n) {
    std::string text = "ENF;Age;Sex";
    for (int i = 4; i <= n; ++i) text += ";C" + std::to_string(i);
    return text;
}

// Set-up of the test's folder, then the message of the refusal (the folder's path for "@").
struct Refused {
    const char* name;
    void (*setUp)(const TempDir& dir);
    std::string file; // as chosen in the dialog, in the test's folder
    std::wstring message;
};
void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

std::wstring withFolder(const std::wstring& message, const TempDir& dir) {
    std::wstring text = message;
    size_t at = text.find(L'@');
    if (at != std::wstring::npos) text.replace(at, 1, wide(dir.path().string()));
    return text;
}

class RefusedAtTheChoice : public Batch, public ::testing::WithParamInterface<Refused> {};

// Nothing is written, the column window never opens, both buttons are active again.
TEST_P(RefusedAtTheChoice, WithAnErrorBox) {
    const Refused& r = GetParam();
    r.setUp(dir);
    openScreen();
    chooseAt(r.file.starts_with("/") ? r.file : path(r.file));
    script::answerMessageBox();
    check([] {
        EXPECT_TRUE(enabled(cbalvetri.idbut[5]));
        EXPECT_TRUE(enabled(cbalvetri.id_ok_sub2));
        EXPECT_FALSE(visible(cbalvetri.id_green));
    });
    leave();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(lastBox(), withFolder(r.message, dir));
    EXPECT_EQ(script::beeps(), std::vector<win::UINT>{16});
    EXPECT_EQ(cbalvetri.file_ok, 0);
    EXPECT_FALSE(dir.exists("in_ADJUSTED.csv"));
}

const std::string longName(300, 'n');

const Refused refusedFiles[] = {
    {"EmptyFile", [](const TempDir& d) { d.write("in.csv", ""); }, "in.csv",
     L" The input file is empty: @/in.csv"},
    {"TwoColumns", [](const TempDir& d) { d.write("in.csv", "ENF;Age\n10;40\n"); }, "in.csv",
     L" The input file has 2 column(s).\n  At least 3 columns are needed: the ENF, age and sex "
     L"columns."},
    {"MoreThan100Columns",
     [](const TempDir& d) { d.write("in.csv", columns(101) + "\n10;40;0\n"); }, "in.csv",
     L" The input file has 101 columns.\n  At most 100 columns can be read."},
    {"LongHeader",
     [](const TempDir& d) { d.write("in.csv", "ENF;Age;Sex;" + std::string(4085, 'h') + "\n"); },
     "in.csv",
     L" Line 1 of the input file has more than 4096 characters.\n  Such a file cannot be "
     L"adjusted."},
    {"LongDataLine",
     [](const TempDir& d) {
         d.write("in.csv", "ENF;Age;Sex\n10;40;0\n10;40;0;" + std::string(4089, 'x') + "\n1;2;3");
     },
     "in.csv",
     L" Line 3 of the input file has more than 4096 characters.\n  Such a file cannot be "
     L"adjusted."},
    {"MissingFile", [](const TempDir&) {}, "in.csv",
     L" The input file cannot be opened: @/in.csv\n  (No such file or directory)"},
    {"UnreadableFile", [](const TempDir& d) { mkfifo(d.file("in.csv").c_str(), 0600); }, "in.csv",
     L" The input file cannot be read: @/in.csv\n  (Illegal seek)"},
    {"MissingFolder", [](const TempDir&) {}, "gone/in.csv",
     L" The input file cannot be opened: @/gone/in.csv\n  (Path not found)"},
    // The file dialog has no room for a path this long.
    {"PathLongerThanTheField", [](const TempDir&) {}, "/" + longName + ".csv",
     L" The path of the chosen file is too long: at most 256 characters."},
    {"OutputPathLongerThanTheField", [](const TempDir&) {},
     "/tmp/" + std::string(240, 'n') + ".csv",
     L" The output path would be longer than 256 characters:\n  /tmp/" + std::wstring(240, L'n') +
         L"_ADJUSTED.csv"},
};

INSTANTIATE_TEST_SUITE_P(Batch, RefusedAtTheChoice, ::testing::ValuesIn(refusedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// An input that may only be read is adjusted as any other, and stays as it was.
TEST_F(Batch, InputThatMayOnlyBeReadIsAdjusted) {
    const std::string input = "ENF;Age;Sex\n10;40;0\n";
    dir.write("in.csv", input);
    rtl::refuseWriting(path("in.csv"), EACCES);
    openScreen();
    adjust("in.csv", dot);
    leave();
    EXPECT_EQ(lastBox(), dotChosen);
    EXPECT_EQ(dir.read("in_ADJUSTED.csv"),
              outputHeader + "10;40;0; 12.2; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n");
    EXPECT_EQ(dir.read("in.csv"), input);
}

// A column 100 is still read; the column window shows it in its fourth panel.
TEST_F(Batch, HundredColumnsAreRead) {
    std::string line = "10.5;40;0";
    for (int i = 4; i < 100; ++i) line += ";" + std::to_string(i);
    line += ";M";
    dir.write("in.csv", columns(100) + "\n" + line + "\n");
    openScreen();
    choose("in.csv");
    tickColumns(1, 2, 100);
    check([] { EXPECT_EQ(cbalvetri.col_label[100].trimmed(), "C100"); });
    script::answerMessageBox();
    leave();
    EXPECT_EQ(lastBox(), dotDetected);
    EXPECT_EQ(dir.read("in_ADJUSTED.csv").substr(dir.read("in_ADJUSTED.csv").find("\r\n") + 2),
              line + "; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n");
}

// A line of 4096 characters is read whole, and its appended fields are not cut off.
TEST_F(Batch, LongestLineKeepsItsResults) {
    const std::string line = "10.5;40;0;" + std::string(4086, 'x');
    dir.write("in.csv", "ENF;Age;Sex;Note\n" + line + "\n");
    openScreen();
    adjust("in.csv");
    leave();
    EXPECT_EQ(lastBox(), dotDetected);
    const std::string output = dir.read("in_ADJUSTED.csv");
    EXPECT_TRUE(output.ends_with("\r\n" + line + "; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n"));
}

// --- Failures of the run, after a file was accepted ------------------------------------------

struct RunFailure {
    const char* name;
    // Run after the choice and before the column window's OK.
    void (*meanwhile)(const TempDir& dir);
    std::wstring message;
    std::string output;               // what the output file holds afterwards
    std::vector<std::string> console; // the run's console lines after the file line
};
void PrintTo(const RunFailure& r, std::ostream* os) {
    *os << r.name;
}

class FailedRun : public Batch, public ::testing::WithParamInterface<RunFailure> {};

// No "Created the file" line, the done mark hidden, the buttons active again.
TEST_P(FailedRun, IsReportedWithAnErrorBox) {
    const RunFailure& r = GetParam();
    const std::string input = "ENF;Age;Sex\n10.5;40;0\n";
    dir.write("in.csv", input);
    openScreen();
    choose("in.csv");
    check([this, &r] { r.meanwhile(dir); });
    tickColumns();
    script::answerMessageBox();
    check([] {
        EXPECT_TRUE(enabled(cbalvetri.idbut[5]));
        EXPECT_TRUE(enabled(cbalvetri.id_ok_sub2));
        EXPECT_FALSE(visible(cbalvetri.id_green));
    });
    leave();
    EXPECT_EQ(lastBox(), withFolder(r.message, dir));
    EXPECT_EQ(script::beeps(), std::vector<win::UINT>{16});
    std::vector<std::string> lines = consoleLines();
    lines.erase(lines.begin());
    EXPECT_EQ(lines, r.console);
    if (std::filesystem::is_regular_file(dir.path() / "in_ADJUSTED.csv"))
        EXPECT_EQ(dir.read("in_ADJUSTED.csv"), r.output);
    else
        EXPECT_EQ(r.output, "-");
    for (const std::string& name : files())
        EXPECT_TRUE(name == "in.csv" || name == "in_ADJUSTED.csv") << name;
    EXPECT_EQ(cbalvetri.igreen, 0);
}

const RunFailure runFailures[] = {
    {"OutputIsAFolder",
     [](const TempDir& d) { std::filesystem::create_directory(d.path() / "in_ADJUSTED.csv"); },
     L" The output file cannot be opened: @/in_ADJUSTED.csv\n  (Is a directory)\n  No output file "
     L"was written.",
     "-",
     {}},
    {"DiskFull",
     [](const TempDir& d) {
         std::filesystem::create_symlink("/dev/full", d.path() / "in_ADJUSTED.csv");
     },
     L" The output file cannot be written: @/in_ADJUSTED.csv\n  (No space left on device)\n  No "
     L"output file was written.",
     "-",
     {"  I/O Write error:  28"}},
    {"InputGone",
     [](const TempDir& d) { std::filesystem::remove(d.path() / "in.csv"); },
     L" The input file cannot be opened: @/in.csv\n  (No such file or directory)\n  No output file "
     L"was written.",
     "-",
     {}},
    {"FolderGone",
     [](const TempDir& d) { std::filesystem::remove_all(d.path()); },
     L" The input file cannot be opened: @/in.csv\n  (Path not found)\n  No output file was "
     L"written.",
     "-",
     {}},
    // A folder or file system where nothing can be written: the output cannot be made.
    {"OutputCannotBeCreated",
     [](const TempDir& d) { rtl::refuseWriting(d.file("in_ADJUSTED.csv"), EROFS); },
     L" The output file cannot be opened: @/in_ADJUSTED.csv\n  (Read-only file system)\n  No "
     L"output file was written.",
     "-",
     {}},
    // An output of an earlier run that may only be read stays as it was.
    {"OutputMayOnlyBeRead",
     [](const TempDir& d) {
         d.write("in_ADJUSTED.csv", "earlier\r\n");
         rtl::refuseWriting(d.file("in_ADJUSTED.csv"), EACCES);
     },
     L" The output file cannot be opened: @/in_ADJUSTED.csv\n  (Permission denied)\n  No output "
     L"file was written.",
     "earlier\r\n",
     {}},
    // A disk that fills up within the run: no file that looks like a result, and an output of
    // an earlier run stays as it was.
    {"DiskFullWithinTheRun",
     [](const TempDir&) { rtl::failWritesAfter(static_cast<long long>(outputHeader.size()) + 5); },
     L" The output file cannot be written: @/in_ADJUSTED.csv\n  (No space left on device)\n  No "
     L"output file was written.",
     "-",
     {"  I/O Write error:  28"}},
    {"DiskFullKeepsTheEarlierOutput",
     [](const TempDir& d) {
         d.write("in_ADJUSTED.csv", "earlier\r\n");
         rtl::failWritesAfter(10);
     },
     L" The output file cannot be written: @/in_ADJUSTED.csv\n  (No space left on device)\n  No "
     L"output file was written.",
     "earlier\r\n",
     {"  I/O Write error:  28"}},
    {"InputEmptied",
     [](const TempDir& d) { d.write("in.csv", ""); },
     L" The input file is empty: @/in.csv",
     "-",
     {}},
    {"InputUnreadable",
     [](const TempDir& d) {
         std::filesystem::remove(d.path() / "in.csv");
         mkfifo(d.file("in.csv").c_str(), 0600);
     },
     L" The input file cannot be read: @/in.csv\n  (Illegal seek)\n  No output file was written.",
     "-",
     {}},
    // A disk that fails while the input is read, after the lines of its first blocks were
    // adjusted: no output is left that looks like a result, and an earlier one stays.
    {"InputFailsPartWay",
     [](const TempDir& d) {
         d.write("in_ADJUSTED.csv", "earlier\r\n");
         std::string lines = "ENF;Age;Sex\n";
         while (lines.size() < 1000000) lines += "10.5;40;0\n";
         d.write("in.csv", lines);
         rtl::failReadsAfter(700000);
     },
     L" The input file cannot be read: @/in.csv\n  (Input/output error)\n  No output file was "
     L"written.",
     "earlier\r\n",
     {}},
    // A line too long that appears after the scan stops the run as a bad field does: the
    // lines before it stay written, and the box says so.
    {"LongLineAppended",
     [](const TempDir& d) {
         d.write("in.csv", "ENF;Age;Sex\n10.5;40;0\n" + std::string(4097, 'x') + "\n");
     },
     L" Line 3 of the input file has more than 4096 characters.\n  Such a line cannot be "
     L"adjusted.\n  The lines before it were written to: @/in_ADJUSTED.csv",
     outputHeader + "10.5;40;0; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n",
     {}},
    {"LongHeaderAfterTheScan",
     [](const TempDir& d) {
         d.write("in_ADJUSTED.csv", "earlier\r\n");
         d.write("in.csv", "ENF;Age;Sex;" + std::string(4085, 'h') + "\n10.5;40;0\n");
     },
     L" Line 1 of the input file has more than 4096 characters.\n  Such a file cannot be "
     L"adjusted.\n  No output file was written.",
     "earlier\r\n",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Batch, FailedRun, ::testing::ValuesIn(runFailures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
