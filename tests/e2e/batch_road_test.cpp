// The batch road as a person takes it: the screen, the file choice, the separator window, the
// column window and the run, with the output files compared byte for byte.
#include "batch_fixture.h"

#include "common/latin1_text.h"

#include <ostream>

namespace e2e {
namespace {

const std::string floatLine = "  Input non adeguato al formato richiesto (FLOAT+)";

struct Road {
    const char* name;
    std::string data;                    // the lines after the header "ENF;Age;Sex"
    const wchar_t* separator;            // the answer of the separator window; null when not asked
    std::string output;                  // the lines after the output header
    std::wstring message;                // the box that ends the run
    std::vector<std::string> extraLines; // console lines of the run before its summary
};
void PrintTo(const Road& r, std::ostream* os) {
    *os << r.name;
}

class Adjusted : public Batch, public ::testing::WithParamInterface<Road> {};

TEST_P(Adjusted, FileAndMessages) {
    const Road& r = GetParam();
    const std::string input = "ENF;Age;Sex\n" + r.data;
    dir.write("in.csv", input);
    openScreen();
    adjust("in.csv", r.separator);
    leave();
    EXPECT_EQ(dir.read("in_ADJUSTED.csv"), outputHeader + r.output);
    EXPECT_EQ(dir.read("in.csv"), input);
    EXPECT_EQ(lastBox(), r.message);
    const bool completed = r.message == dotChosen || r.message == dotDetected ||
                           r.message == commaChosen || r.message == commaDetected;
    std::vector<win::UINT> beeps;
    if (r.separator != nullptr) beeps.push_back(64);
    beeps.push_back(completed ? 64 : 16);
    EXPECT_EQ(script::beeps(), beeps);
    std::vector<std::string> lines{" file:" + path("in.csv") +
                                   std::string(256 - path("in.csv").size(), ' ')};
    lines.insert(lines.end(), r.extraLines.begin(), r.extraLines.end());
    if (completed) {
        lines.push_back(" *- Created the file: " + path("in_ADJUSTED.csv"));
        lines.push_back("    Adjusting age: 18                      Adjusting sex: 100% Female  "
                        "       ");
    }
    EXPECT_EQ(consoleLines(), lines);
    EXPECT_EQ(cbalvetri.igreen, completed ? 1 : 0);
}

const Road roads[] = {
    {"DotChosen",
     "10;40;0\n",
     Batch::dot,
     "10;40;0; 12.2; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n",
     dotChosen,
     {}},
    {"CommaChosen",
     "10;40;0\n",
     Batch::comma,
     "10;40;0; 12,2; 10,1;9,5;10,6; 12,3;11,4;13,2\r\n",
     commaChosen,
     {}},
    // A header without data lines: the separator asked for is the one reported.
    {"HeaderOnly", "", Batch::comma, "", commaChosen, {}},
    {"CommaDetected",
     "12,3;65;1\n",
     nullptr,
     "12,3;65;1; 14,8;  9,8;9,2;10,3; 12,3;11,4;13,2\r\n",
     commaDetected,
     {}},
    // A line without a separator of its own follows the one seen last.
    {"DotDetectedAndFollowed",
     "10.0;40;0\n11;50;1\n",
     nullptr,
     "10.0;40;0; 12.2; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n"
     "11;50;1; 12.7; 10.6;10.1;11.1; 12.3;11.4;13.2\r\n",
     dotDetected,
     {}},
    // Blank fields give seven empty ones, and a missing field is not examined further; a
    // line shorter than the header gives its missing fields blank, with the console line.
    {"MissingValues", "10.5;40;0\n10;;0\n10;;x\n;;\n\n10;40\n", nullptr,
     "10.5;40;0; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n10;;0;;;;;;;\r\n10;;x;;;;;;;\r\n;;;;;;;;;"
     "\r\n;;;;;;;\r\n10;40;;;;;;;\r\n",
     dotDetected,
     // The scan and the run each meet the two missing sex fields.
     std::vector<std::string>(4, "  Sub Pickchar_csv Errore: raggiunta la fine della stringa")},
    // Letters for the sex, blanks and CR kept or dropped as read, extra fields copied.
    {"SexCodesAndLinesAsRead",
     "10.0;40;M\r\n10.0; 40 ;Female;x\n 10.0;40;f;\n",
     nullptr,
     "10.0;40;M; 12.2; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n"
     "10.0; 40 ;Female;x; 11.2; 11.1;10.5;11.7; 12.3;11.4;13.2\r\n"
     " 10.0;40;f;; 11.2; 11.1;10.5;11.7; 12.3;11.4;13.2\r\n",
     dotDetected,
     {}},
    // A failing line stops the run: the header and the lines before it stay.
    {"SexTwoStops",
     "10.5;40;0\n10.5;40;1\n10;40;2\n10;40;0\n",
     nullptr,
     "10.5;40;0; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n"
     "10.5;40;1; 11.7; 11.1;10.5;11.7; 12.3;11.4;13.2\r\n",
     L"Error: Sex is not correctly coded. (M=0  F=1)",
     {}},
    {"NegativeEnfStops",
     "10.5;40;0\n-3;40;0\n",
     nullptr,
     "10.5;40;0; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n",
     L"Error: ENF column contains NON numeric data !!",
     {floatLine}},
    {"PlusSignedEnfStops",
     "10.5;40;0\n+5;40;0\n",
     nullptr,
     "10.5;40;0; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n",
     L"Error: ENF column contains NON numeric data !!",
     {floatLine}},
    {"LettersAsAgeStop",
     "10.5;4x;0\n",
     nullptr,
     "",
     L"Error: AGE column contains NON numeric data !!",
     {floatLine}},
    // A number longer than the 20 characters of its field is no number: cut, it would read
    // as another value. The scan does not count its separators either.
    {"OverlongEnfStops",
     "10.5;40;0\n12.30000000000000000xyz;40;0\n",
     nullptr,
     "10.5;40;0; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n",
     L"Error: ENF column contains NON numeric data !!",
     {floatLine}},
    {"OverlongAgeStops",
     "10.5;12.3                 garbage;0\n",
     nullptr,
     "",
     L"Error: AGE column contains NON numeric data !!",
     {floatLine}},
    {"OverlongFieldIsNoNumberToTheScan",
     "12,3;65;1\n;40.000000000000000000,5;1\n",
     nullptr,
     "12,3;65;1; 14,8;  9,8;9,2;10,3; 12,3;11,4;13,2\r\n;40.000000000000000000,5;1;;;;;;;\r\n",
     commaDetected,
     {}},
    // Values too large for their texts show five asterisks; an age whose tenth cubed leaves
    // the 32-bit range gives infinite bounds, the lower one negative.
    {"HugeValues",
     "1000;40;0\n10;99999999999999999999;1\n",
     Batch::dot,
     "1000;40;0;*****; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n"
     "10;99999999999999999999;1;*****;*****;-INF;INF; 12.3;11.4;13.2\r\n",
     dotChosen,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Batch, Adjusted, ::testing::ValuesIn(roads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Batch, SameFileTwiceGivesTheSameFile) {
    const std::string input = "ENF;Age;Sex\n10,0;40;0\n3,5;77,5;1\n25;18;0\n";
    dir.write("in.csv", input);
    openScreen();
    adjust("in.csv");
    check([this] { std::filesystem::rename(path("in_ADJUSTED.csv"), path("first.csv")); });
    adjust("in.csv");
    leave();
    EXPECT_EQ(dir.read("in_ADJUSTED.csv"), dir.read("first.csv"));
    EXPECT_EQ(dir.read("in_ADJUSTED.csv"), outputHeader +
                                               "10,0;40;0; 12,2; 10,1;9,5;10,6; 12,3;11,4;13,2\r\n"
                                               "3,5;77,5;1;  6,7;  9,1;8,4;9,8; 12,3;11,4;13,2\r\n"
                                               "25;18;0; 26,0; 11,3;10,4;12,2; 12,3;11,4;13,2\r\n");
    EXPECT_EQ(dir.read("in.csv"), input);
}

// Old spreadsheet files end their lines with a CR alone: each is a line, in the scan and in
// the run, and the output ends its lines as any other.
TEST_F(Batch, LinesEndedByCrAloneAreLines) {
    const std::string input = "ENF;Age;Sex\r10.5;40;0\r11;50;1\r";
    dir.write("in.csv", input);
    openScreen();
    adjust("in.csv");
    leave();
    EXPECT_EQ(lastBox(), dotDetected);
    EXPECT_EQ(dir.read("in_ADJUSTED.csv"), outputHeader +
                                               "10.5;40;0; 12.7; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n"
                                               "11;50;1; 12.7; 10.6;10.1;11.1; 12.3;11.4;13.2\r\n");
    EXPECT_EQ(dir.read("in.csv"), input);
}

// The scan refuses such a file; a run meets it only when the file changed after the choice.
// An output of an earlier run of that name goes too: no file is left that would look like
// the result of this one. Without such a file nothing is left to delete, and the console has
// no warning of a missing file: only the choice's line.
class MixedSeparators : public Batch, public ::testing::WithParamInterface<bool> {};

TEST_P(MixedSeparators, InARunDeleteTheOutputWithoutAFalseWarning) {
    dir.write("in.csv", "ENF;Age;Sex\n10.5;40;0\n");
    if (GetParam()) dir.write("in_ADJUSTED.csv", "earlier\r\n");
    openScreen();
    choose("in.csv");
    check([this] { dir.write("in.csv", "ENF;Age;Sex\n10.5;40;0\n9,5;40;0\n"); });
    tickColumns();
    script::answerMessageBox();
    leave();
    EXPECT_EQ(files(), std::vector<std::string>{"in.csv"});
    EXPECT_EQ(lastBox(), L" ERROR." + std::wstring(50, L' ') +
                             L"\n  In the file input both, the comma and the dot, are used as "
                             L"'decimal separator'.\n  Use only one of the 2.   (see help of "
                             L"the 'Data from file' option)");
    EXPECT_EQ(script::beeps(), std::vector<win::UINT>{16});
    EXPECT_EQ(cbalvetri.igreen, 0);
    EXPECT_EQ(consoleLines(),
              std::vector<std::string>{" file:" + path("in.csv") +
                                       std::string(256 - path("in.csv").size(), ' ')});
}

INSTANTIATE_TEST_SUITE_P(Batch, MixedSeparators, ::testing::Bool(), [](const auto& info) {
    return info.param ? "EarlierOutput" : "NoOutput";
});

TEST_F(Batch, BothSeparatorsInTheFileAreRefusedAtTheChoice) {
    dir.write("in.csv", "ENF;Age;Sex;Note\n4.5;40;0;x\n10;3,2;1;a.b\n");
    openScreen();
    choose("in.csv");
    script::answerMessageBox();
    check([] {
        EXPECT_TRUE(enabled(cbalvetri.idbut[5]));
        EXPECT_TRUE(enabled(cbalvetri.id_ok_sub2));
        EXPECT_EQ(cbalvetri.file_ok, 1);
    });
    leave();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(lastBox().starts_with(L" ERROR."));
    EXPECT_FALSE(dir.exists("in_ADJUSTED.csv"));
}

// Dates, lists and texts are no numbers to the scan; integers hold no separator.
TEST_F(Batch, ScanSettlesTheSeparatorFromNumbersOnly) {
    struct Case {
        const char* data;
        int comma_def;
    } cases[] = {
        {"10;40;0;12.05.2014\n", 2},
        {"10;40;0;1,2,3\n", 2},
        {"10;40;0;-1,5\n", 1},
        {"10;40;0;x.5\n12;1.5;1;y\n", 0},
    };
    openScreen();
    for (const Case& c : cases) {
        check([this, &c] { dir.write("in.csv", std::string("ENF;Age;Sex;Other\n") + c.data); });
        choose("in.csv");
        if (c.comma_def == 2) answerSeparator(dot);
        check(
            [&c] { EXPECT_EQ(cbalvetri.comma_def, c.comma_def == 2 ? 0 : c.comma_def) << c.data; });
        tickColumns();
        script::answerMessageBox();
    }
    leave();
    EXPECT_EQ(script::beeps(), (std::vector<win::UINT>{64, 64, 64, 64, 64, 64}));
}

// A file whose name Latin-1 cannot hold, or holds other than as the file system's bytes, is
// picked from the file dialog's list as a person picks it, read, and adjusted into the output
// beside it, named as the input; the program's texts hold the name with its escapes.
struct ListedName {
    const char* what;
    std::string system;  // the input's name on disk, without ".csv"
    std::wstring listed; // as the dialog lists it
    std::string latin1;  // as the program's texts hold it
};
void PrintTo(const ListedName& n, std::ostream* os) {
    *os << n.what;
}

class PickedFromTheList : public Batch, public ::testing::WithParamInterface<ListedName> {};

TEST_P(PickedFromTheList, IsAdjustedUnderItsOwnName) {
    const ListedName& n = GetParam();
    const std::string input = "ENF;Age;Sex\n10;40;0\n";
    dir.write(n.system + ".csv", input);
    dir.write("other.csv", input);
    openScreen();
    script::click(L"Select File");
    script::type(wide(dir.path().string()) + L"\n"); // into the name field: the folder
    script::pick(n.listed + L".csv");
    script::click(L"Open");
    answerSeparator(dot);
    tickColumns();
    script::answerMessageBox();
    leave();
    EXPECT_EQ(lastBox(), dotChosen);
    EXPECT_EQ(dir.read(n.system + "_ADJUSTED.csv"),
              outputHeader + "10;40;0; 12.2; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n");
    std::vector<std::string> names{n.system + ".csv", n.system + "_ADJUSTED.csv", "other.csv"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(files(), names);
    EXPECT_EQ(script::events(script::EventKind::FileDialog)[0].text,
              wide(dir.path().string()) + L"/" + n.listed + L".csv");
    const std::vector<std::string> lines = consoleLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " file:" + path(n.latin1 + ".csv") +
                            std::string(256 - path(n.latin1 + ".csv").size(), ' '));
    EXPECT_EQ(lines[1], " *- Created the file: " + path(n.latin1 + "_ADJUSTED.csv"));
}

const ListedName listedNames[] = {
    {"Accented", "dati_età", L"dati_età", latin1("dati_età")},
    {"Cyrillic", "данные", L"данные", latin1("¤0434¤0430¤043D¤043D¤044B¤0435")},
    {"Chinese", "数据", L"数据", latin1("¤6570¤636E")},
    // Written by a system of another code page: a byte that is no UTF-8.
    {"Latin1OnDisk", "caf\xE9", L"caf\xDCE9", latin1("caf¤DCE9")},
};

INSTANTIATE_TEST_SUITE_P(Batch, PickedFromTheList, ::testing::ValuesIn(listedNames),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Batch, SeparatorWindowInsistsOnAChoice) {
    dir.write("in.csv", "ENF;Age;Sex\n10;40;0\n");
    openScreen();
    choose("in.csv");
    check([] {
        win::HWND box = script::findControl(Batch::dot);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf(win::GetActiveWindow()), L"Adjust Data from file");
        EXPECT_NE(script::findControl(L"Input file does not show decimal numbers."), nullptr);
    });
    answerSeparator(nullptr);
    script::answerMessageBox();
    answerSeparator(comma);
    tickColumns();
    script::answerMessageBox();
    leave();
    EXPECT_EQ(boxes()[0].second, L" ERROR." + std::wstring(50, L' ') +
                                     L"\n  The 'decimal separator' was not selected.\n  Do make "
                                     L"a selection or quit the program,");
    EXPECT_EQ(script::beeps(), (std::vector<win::UINT>{64, 16, 64}));
    EXPECT_EQ(lastBox(), commaChosen);
}

} // namespace
} // namespace e2e
