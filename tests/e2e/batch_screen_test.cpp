// The batch screen and its file choice, and the column selection window.
#include "batch_fixture.h"

#include "platform/metrics.h"

#include <cstring>
#include <ostream>
#include <utility>

namespace e2e {
namespace {

win::SIZE frameSize(win::HWND w) {
    win::RECT r{};
    win::GetWindowRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

TEST_F(Batch, ScreenAsOpened) {
    openScreen();
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(textOf(topLevel(b.id_f_in)), L"Adjust Data from file");
        EXPECT_EQ(frameSize(topLevel(b.id_f_in)).cx, 800);
        EXPECT_EQ(frameSize(topLevel(b.id_f_in)).cy, 360);
        for (int id : {b.idbut[1], b.idbut[2], b.idbut[3], b.id_quit}) EXPECT_FALSE(enabled(id));
        EXPECT_EQ(text(b.idbut[5]), L"Select File");
        EXPECT_EQ(place(b.idbut[5]), (win::RECT{10, 49, 260, 89}));
        EXPECT_EQ(place(b.id_f_in), (win::RECT{122, 102, 762, 124}));
        EXPECT_EQ(place(b.id_f_out), (win::RECT{122, 134, 762, 156}));
        EXPECT_EQ(text(b.id_f_in), L"");
        EXPECT_EQ(backColour(b.id_green), 0x00FF00u);
        EXPECT_FALSE(visible(b.id_green));
        EXPECT_EQ(place(b.id_ok_sub2), (win::RECT{250, 216, 550, 256}));
        EXPECT_NE(script::findControl(L"File in ->"), nullptr);
        EXPECT_NE(script::findControl(L"File out ->"), nullptr);
    });
    script::chooseMenu({L"&Help"});
    script::answerMessageBox();
    script::click(L"OK");
    check([] {
        for (int id :
             {cbalvetri.idbut[1], cbalvetri.idbut[2], cbalvetri.idbut[3], cbalvetri.id_quit})
            EXPECT_TRUE(enabled(id));
    });
    chooseOk();
    runMai();
    const std::wstring help = boxes()[0].second;
    EXPECT_EQ(std::count(help.begin(), help.end(), L'\n'), 50);
    EXPECT_TRUE(
        help.starts_with(L"              Normal reference tresholds and age/sex adjust of"));
}

// Each window's Help shows its own text captioned with its own title, and the boxes of a
// screen carry its title, also after the screens nested in it have closed.
TEST_F(Batch, HelpAndCaptionsAfterTheColumnWindowAndTheScreenClosed) {
    dir.write("in.csv", "ENF;Age;Sex\n10.5;40;0\n");
    openScreen();
    adjust("in.csv");
    script::chooseMenu({L"&Help"});
    script::answerMessageBox();
    script::click(L"OK");
    script::chooseMenu({L"&Help"});
    script::answerMessageBox();
    chooseOk();
    runMai();
    const auto all = boxes();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], std::pair(std::wstring(screenTitle), dotDetected));
    EXPECT_EQ(all[1].first, screenTitle);
    EXPECT_TRUE(all[1].second.starts_with(
        L"              Normal reference tresholds and age/sex adjust of"));
    EXPECT_EQ(all[2].first, L"Age and Sex adjusted Epidermal Nerve Fiber Calculator ");
    EXPECT_TRUE(all[2].second.starts_with(L"              Normal reference tresholds and age/sex "
                                          L"adjusted Epidermal Nerve Fiber (ENF) counts\n"));
}

// The done mark shows after a completed run and hides as soon as the next choice starts,
// while both of the screen's buttons are inactive.
TEST_F(Batch, DoneMarkAndButtonsAroundAChoice) {
    dir.write("in.csv", "ENF;Age;Sex\n10.5;40;0\n");
    openScreen();
    adjust("in.csv");
    check([] {
        EXPECT_TRUE(visible(cbalvetri.id_green));
        EXPECT_TRUE(enabled(cbalvetri.idbut[5]));
        EXPECT_TRUE(enabled(cbalvetri.id_ok_sub2));
    });
    script::click(L"Select File");
    check([] {
        EXPECT_FALSE(visible(cbalvetri.id_green));
        EXPECT_FALSE(enabled(cbalvetri.idbut[5]));
        EXPECT_FALSE(enabled(cbalvetri.id_ok_sub2));
        EXPECT_EQ(text(cbalvetri.id_f_in), L" ");
    });
    script::cancelFileDialog();
    script::answerMessageBox();
    leave();
    EXPECT_EQ(lastBox(), L" No file selected");
    EXPECT_EQ(script::beeps(), (std::vector<win::UINT>{64, 16}));
    EXPECT_TRUE(cbalvetri.f_in.text().isBlank());
}

// The text a label holds to show a text as written: each '&' doubled.
std::wstring heldAsWritten(std::wstring_view shown) {
    std::wstring held;
    for (const wchar_t c : shown) held.append(c == L'&' ? 2 : 1, c);
    return held;
}

struct Name {
    const char* name;
    std::string file;     // as answered in the dialog, in the test's folder
    std::string output;   // the output name, empty when the name is refused
    std::wstring refusal; // the message of a refused name
};
void PrintTo(const Name& n, std::ostream* os) {
    *os << n.name;
}

class FileNames : public Batch, public ::testing::WithParamInterface<Name> {};

TEST_P(FileNames, AcceptedByTheExtensionOfTheFileName) {
    const Name& n = GetParam();
    std::filesystem::create_directories(std::filesystem::path(path(n.file)).parent_path());
    dir.write(n.file, "ENF;Age;Sex\n10.5;40;0\n");
    openScreen();
    choose(n.file);
    if (n.output.empty()) {
        script::answerMessageBox();
        check([this, &n] {
            // The label keeps the name, drawn as written.
            EXPECT_EQ(text(cbalvetri.id_f_in), heldAsWritten(wide(path(n.file))));
            EXPECT_TRUE(drawsAsWritten(window(cbalvetri.id_f_in), wide(path(n.file))));
            EXPECT_TRUE(enabled(cbalvetri.idbut[5]));
        });
    } else {
        check([this, &n] {
            EXPECT_EQ(cbalvetri.f_out.trimmed(), path(n.output));
            EXPECT_EQ(text(cbalvetri.id_f_out), heldAsWritten(wide(path(n.output))));
            EXPECT_TRUE(drawsAsWritten(window(cbalvetri.id_f_in), wide(path(n.file))));
            EXPECT_TRUE(drawsAsWritten(window(cbalvetri.id_f_out), wide(path(n.output))));
        });
        tickColumns();
        script::answerMessageBox();
    }
    leave();
    EXPECT_EQ(cbalvetri.no_text, n.output.empty() ? 1 : 0);
    if (n.output.empty()) {
        EXPECT_EQ(lastBox(), n.refusal);
        EXPECT_TRUE(cbalvetri.f_in.text().isBlank());
    } else {
        EXPECT_TRUE(dir.exists(n.output));
    }
}

const std::wstring noCsv = L" File does not have the '.csv' extension";
const Name names[] = {
    {"Csv", "set.csv", "set_ADJUSTED.csv", {}},
    {"CsvFollowedByMore", "set.csvx", "set_ADJUSTED.csv", {}},
    {"PointsInTheName", "my.set.csv", "my.set_ADJUSTED.csv", {}},
    {"UpperCase", "set.CSV", {}, noCsv},
    {"NoExtension", "set", {}, noCsv},
    // A folder's extension is not the file's: the output would land beside the folder.
    {"CsvFolder", "x.csv/data", {}, noCsv},
    {"CsvFolderAndPointedName", "x.csv/data.txt", {}, noCsv},
    // A '&' of a name is shown as written in the labels of the paths.
    {"Ampersands", "R&D/Tom & Jerry.csv", "R&D/Tom & Jerry_ADJUSTED.csv", {}},
    {"AmpersandsNoCsv", "R&D/a&&b.txt", {}, noCsv},
};

INSTANTIATE_TEST_SUITE_P(Batch, FileNames, ::testing::ValuesIn(names),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The column window ---------------------------------------------------------------------

std::string header(int columns) {
    std::string text;
    for (int i = 1; i <= columns; ++i) text += (i > 1 ? ";C" : "C") + std::to_string(i);
    return text;
}

TEST_F(Batch, ColumnWindowOfThreeColumns) {
    dir.write("in.csv", "ENF;Age;A header name of thirty chars\n10.5;40;0\n");
    openScreen();
    choose("in.csv");
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        win::HWND w = topLevel(b.idenf_c[1]);
        EXPECT_EQ(textOf(w), L" Select NFS, Age and sex columns");
        EXPECT_EQ(frameSize(w).cx, 400);
        EXPECT_EQ(frameSize(w).cy, 16 * 3 + 210);
        EXPECT_EQ(b.col_label[3].trimmed(), "A header name of thi");
        EXPECT_NE(script::findControl(L"A header name of thi"), nullptr);
        EXPECT_NE(script::findControl(L"3-"), nullptr);
        // Rows lie in the container at 10, 5.
        EXPECT_EQ(place(b.idenf_c[1]), (win::RECT{210, 56, 240, 71}));
        EXPECT_EQ(place(b.idage_c[2]), (win::RECT{260, 72, 284, 87}));
        EXPECT_EQ(place(b.idsex_c[3]), (win::RECT{310, 88, 334, 103}));
        EXPECT_EQ(place(b.id_ok[1]), (win::RECT{30, 83 + 31 + 21, 330, 83 + 31 + 61}));
        for (int i = 1; i <= 3; ++i)
            for (int id : {b.idenf_c[i], b.idage_c[i], b.idsex_c[i]}) EXPECT_TRUE(visible(id));
    });
    tickColumns(3, 1, 2);
    script::answerMessageBox();
    leave();
    EXPECT_EQ(cbalvetri.col_enf, 3);
    EXPECT_EQ(cbalvetri.col_age, 1);
    EXPECT_EQ(cbalvetri.col_sex, 2);
    EXPECT_EQ(cbalvetri.col_set, 1);
}

// A taken role shows only its ticked button; a row holding a role shows no button of the
// roles still free; unticking frees the role again.
TEST_F(Batch, TicksHideTheButtonsTheyRuleOut) {
    dir.write("in.csv", "ENF;Age;Sex\n10.5;40;0\n");
    openScreen();
    choose("in.csv");
    tick(cbalvetri.idenf_c, 2);
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(b.enf_set, 1);
        EXPECT_TRUE(visible(b.idenf_c[2]));
        EXPECT_FALSE(visible(b.idenf_c[1]));
        EXPECT_FALSE(visible(b.idenf_c[3]));
        EXPECT_FALSE(visible(b.idage_c[2]));
        EXPECT_FALSE(visible(b.idsex_c[2]));
        EXPECT_TRUE(visible(b.idage_c[1]));
        EXPECT_TRUE(visible(b.idsex_c[3]));
    });
    tick(cbalvetri.idage_c, 1);
    tick(cbalvetri.idenf_c, 2);
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(b.enf_set, 0);
        EXPECT_FALSE(visible(b.idenf_c[1])); // row 1 holds Age
        EXPECT_TRUE(visible(b.idenf_c[2]));
        EXPECT_TRUE(visible(b.idenf_c[3]));
        EXPECT_TRUE(visible(b.idage_c[1]));
        EXPECT_FALSE(visible(b.idage_c[2]));
    });
    tickColumns(3, 1, 2); // Age in row 1 is unticked by this, and ticked again below
    tick(cbalvetri.idage_c, 1);
    script::click(L"OK");
    script::answerMessageBox();
    leave();
    EXPECT_EQ(cbalvetri.col_enf, 3);
    EXPECT_EQ(cbalvetri.col_age, 1);
    EXPECT_EQ(cbalvetri.col_sex, 2);
}

TEST_F(Batch, MissedSelectionComesBackWithARedLine) {
    dir.write("in.csv", "ENF;Age;Sex\n10.5;40;0\n");
    openScreen();
    choose("in.csv");
    tick(cbalvetri.idenf_c, 1);
    tick(cbalvetri.idage_c, 2);
    script::click(L"OK");
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(script::beeps(), std::vector<win::UINT>{16});
        win::HWND line = script::findControl(L"  Missed selection!!");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(placeOf(line), (win::RECT{2, 4, 362, 24})); // off the window's edge
        EXPECT_EQ(state()->foreColours[kalvot::recordIndexOf(win::GetDlgCtrlID(line))], 0x0000FFu);
        EXPECT_EQ(frameSize(topLevel(b.idenf_c[1])).cy, 16 * 3 + 210 + 20);
        EXPECT_EQ(place(b.idenf_c[1]).top, 5 + 51 + 22);
        EXPECT_EQ(win::SendMessageW(window(b.idenf_c[1]), win::BM_GETCHECK, 0, 0), 1);
        EXPECT_EQ(win::SendMessageW(window(b.idage_c[2]), win::BM_GETCHECK, 0, 0), 1);
        EXPECT_FALSE(visible(b.idsex_c[1]));
        EXPECT_FALSE(visible(b.idsex_c[2]));
        EXPECT_TRUE(visible(b.idsex_c[3]));
    });
    tick(cbalvetri.idsex_c, 3);
    script::click(L"OK");
    script::answerMessageBox();
    leave();
    EXPECT_EQ(cbalvetri.flag1, 0);
    EXPECT_TRUE(dir.exists("in_ADJUSTED.csv"));
}

// Escape does not go on: in the column window with nothing ticked, and on the batch screen
// itself, it leaves the window open as it is, without the missed-selection line, a box or a
// sound; the choice then goes on as before.
TEST_F(Batch, EscapeLeavesTheColumnWindowAndTheScreenOpen) {
    dir.write("in.csv", "ENF;Age;Sex\n10.5;40;0\n");
    static win::HWND columns = nullptr;
    openScreen();
    choose("in.csv");
    check([] { columns = topLevel(cbalvetri.idenf_c[1]); });
    script::pressKey(win::VK_ESCAPE);
    tick(cbalvetri.idenf_c, 1);
    script::pressKey(win::VK_ESCAPE);
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(topLevel(b.idenf_c[1]), columns);
        EXPECT_TRUE(win::IsWindowVisible(columns));
        EXPECT_EQ(script::findControl(L"  Missed selection!!"), nullptr);
        EXPECT_EQ(b.flag1, 0);
        EXPECT_EQ(b.col_set, 0);
    });
    tick(cbalvetri.idage_c, 2);
    tick(cbalvetri.idsex_c, 3);
    script::click(L"OK");
    script::answerMessageBox();
    script::run([] { win::SetFocus(window(cbalvetri.id_ok_sub2)); }, L"focus on OK");
    script::pressKey(win::VK_ESCAPE);
    check([] { EXPECT_TRUE(win::IsWindowVisible(topLevel(cbalvetri.id_ok_sub2))); });
    leave();
    EXPECT_EQ(script::beeps(), std::vector<win::UINT>{64}); // the end of the run
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(dir.exists("in_ADJUSTED.csv"));
}

// A column name is shown as UTF-8 when its bytes are UTF-8 (a character cut by the field of 20
// dropped, when the header's field went on with the rest of it), else in the 8-bit code page,
// and without the
// byte-order mark of a file saved with one; the output file keeps the name's bytes. The name
// is row 1's label, the one made right before its ENF button. It is drawn as written, a '&'
// included: the label holds it with each '&' doubled, so that none marks a mnemonic.
struct ColumnName {
    const char* name;
    const char* bytes;
    const wchar_t* shown;
};
void PrintTo(const ColumnName& c, std::ostream* os) {
    *os << c.name;
}

class ColumnNames : public Batch, public ::testing::WithParamInterface<ColumnName> {};

TEST_P(ColumnNames, AreShownInTheirEncoding) {
    static const ColumnName* c = nullptr;
    c = &GetParam();
    dir.write("in.csv", std::string(c->bytes) + ";Age;Sex\n10.5;40;0\n");
    openScreen();
    choose("in.csv");
    check([] {
        EXPECT_EQ(textOf(script::findControl(L"1-")), L"1-");
        EXPECT_EQ(text(cbalvetri.idenf_c[1] - 1), heldAsWritten(c->shown));
        EXPECT_TRUE(drawsAsWritten(window(cbalvetri.idenf_c[1] - 1), c->shown));
    });
    tickColumns();
    script::answerMessageBox();
    leave();
    EXPECT_EQ(dir.read("in_ADJUSTED.csv").substr(0, std::strlen(c->bytes) + 9),
              std::string(c->bytes) + ";Age;Sex;");
}

const ColumnName columnNames[] = {
    {"Utf8", "Et\xc3\xa0", L"Et\u00e0"},
    {"Latin1", "Et\xe0", L"Et\u00e0"},
    {"Utf8OfThreeAndFourBytes", "\xe2\x82\xac \xf0\x9f\x98\x80", L"\u20ac \U0001f600"},
    {"Utf8CutByTheField", "Lunghezza della cit\xc3\xa0", L"Lunghezza della cit"},
    // 20 bytes in Latin-1, the field not cut: the last one is a letter, though UTF-8 would
    // begin a character of two bytes with it.
    {"Latin1OfTwentyBytes", "Prevalenza della et\xe0", L"Prevalenza della et\u00e0"},
    {"Latin1OfTwentyBytesEndingInC3", "abcdefghijklmnopqrs\xc3", L"abcdefghijklmnopqrs\u00c3"},
    // A header field that the 20 characters cut is cut as UTF-8 only when it holds UTF-8 up to
    // the end of the character cut: a Latin-1 name cut after its 20th byte keeps that letter,
    // whatever follows it.
    {"Latin1CutByTheField", "Prevalenza della et\xe0 media", L"Prevalenza della et\u00e0"},
    {"Latin1CutBeforeALetter", "Prevalenza della et\xe0media", L"Prevalenza della et\u00e0"},
    {"Latin1CutAtC3", "abcdefghijklmnopqrs\xc3xyz", L"abcdefghijklmnopqrs\u00c3"},
    // The 21st byte could continue a UTF-8 character begun by the 20th, the 22nd cannot.
    {"Latin1CutWhereUtf8WouldGoOn", "Prevalenza della et\xe0\xa0x", L"Prevalenza della et\u00e0"},
    {"Latin1CutBeforeAnotherLatin1Letter", "abcdefghijklmnopqrs\xe0\xe8",
     L"abcdefghijklmnopqrs\u00e0"},
    {"Utf8OfThreeBytesCutByTheField", "Costo medio annuo \xe2\x82\xac", L"Costo medio annuo"},
    {"Utf8CutAfterAWholeCharacter", "Densit\xc3\xa0 delle fibre nervose",
     L"Densit\u00e0 delle fibre"},
    {"ByteOrderMark",
     "\xef\xbb\xbf"
     "ENF",
     L"ENF"},
    {"ByteOrderMarkAndUtf8",
     "\xef\xbb\xbf"
     "Et\xc3\xa0",
     L"Et\u00e0"},
    // The mark is no part of the 20 characters.
    {"ByteOrderMarkAndTwentyBytes",
     "\xef\xbb\xbf"
     "Densit\xc3\xa0 delle fibre",
     L"Densit\u00e0 delle fibre"},
    {"OverlongIsNoUtf8", "\xc0\xa0x", L"\u00c0\u00a0x"},
    {"SurrogateIsNoUtf8", "\xed\xa0\x80", L"\u00ed\u00a0\u0080"},
    {"LoneContinuationIsNoUtf8", "a\xa0", L"a\u00a0"},
    {"Ascii", "ENF", L"ENF"},
    {"Ampersand", "R&D", L"R&D"},
    {"AmpersandBetweenBlanks", "Tom & Jerry", L"Tom & Jerry"},
    {"TwoAmpersands", "a&&b", L"a&&b"},
    {"AmpersandAtTheEnd", "Smith &", L"Smith &"},
    {"Latin1Ampersand", "Et\xe0&sesso", L"Et\u00e0&sesso"},
    {"Utf8Ampersand", "Et\xc3\xa0 & sesso", L"Et\u00e0 & sesso"},
};

INSTANTIATE_TEST_SUITE_P(Batch, ColumnNames, ::testing::ValuesIn(columnNames),
                         [](const auto& info) { return std::string(info.param.name); });

struct Panels {
    const char* name;
    int columns;
    win::SIZE frame;
    win::POINT lastPanel; // the place of the last column's container
    int lastRowTop;       // the last column's row in its container
    int okX;
};
void PrintTo(const Panels& p, std::ostream* os) {
    *os << p.name;
}

class PanelLayouts : public Batch, public ::testing::WithParamInterface<Panels> {};

// The smallest screen that the column window must fit on.
constexpr win::RECT screen{0, 0, 1280, 1024};

bool inside(const win::RECT& r, const win::RECT& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom;
}

// The column window lies on the screen, and every control of it (the hidden ones included)
// inside the window's client area; but the separator line, which the window's edge may cut
// (one panel: 500 long in a window of 400).
void onTheScreen() {
    const win::HWND columns = Calculator::topLevel(cbalvetri.idenf_c[1]);
    win::RECT frame{};
    win::GetWindowRect(columns, &frame);
    EXPECT_TRUE(inside(frame, screen))
        << frame.left << ", " << frame.top << ", " << frame.right << ", " << frame.bottom;
    win::RECT client{};
    win::GetClientRect(columns, &client);
    int controls = 0;
    for (int id = 1; id <= Calculator::state()->recordCount; ++id) {
        const win::HWND w = Calculator::window(id);
        if (w == nullptr || w == columns || Calculator::topLevel(id) != columns ||
            id == cbalvetri.id_ok[1] - 1)
            continue;
        ++controls;
        const win::RECT r = placeOf(w);
        EXPECT_TRUE(inside(r, client))
            << "control " << id << " at " << r.left << ", " << r.top << ", " << r.right << ", "
            << r.bottom << " in " << client.right << " x " << client.bottom;
    }
    // Each row's number, name and three buttons, the title, the header labels and OK.
    EXPECT_EQ(controls, 5 * cbalvetri.ng + 1 + 3 * ((cbalvetri.ng + 29) / 30) + 1 +
                            (script::findControl(L"  Missed selection!!") != nullptr ? 1 : 0));
}

// The panels of 30 rows side by side, a fourth one for columns 91 to 100 under the first,
// each layout on a screen of 1280 x 1024, also with the missed-selection line.
TEST_P(PanelLayouts, RowsInPanelsOfThirty) {
    const Panels& p = GetParam();
    win::setScreenSize(screen.right, screen.bottom);
    dir.write("in.csv", header(p.columns) + "\n10.5;40;0\n");
    openScreen();
    choose("in.csv");
    check([&p] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(b.ng, p.columns);
        EXPECT_EQ(frameSize(topLevel(b.idenf_c[1])).cx, p.frame.cx);
        EXPECT_EQ(frameSize(topLevel(b.idenf_c[1])).cy, p.frame.cy);
        EXPECT_EQ(place(b.idenf_c[p.columns]).left, p.lastPanel.x + 200);
        EXPECT_EQ(place(b.idenf_c[p.columns]).top, p.lastPanel.y + p.lastRowTop);
        EXPECT_EQ(place(b.id_ok[1]).left, p.okX);
        EXPECT_NE(script::findControl(wide(std::to_string(p.columns) + "-")), nullptr);
        onTheScreen();
    });
    script::click(L"OK"); // nothing ticked: the window comes back with the missed-selection line
    check([&p] {
        EXPECT_EQ(frameSize(topLevel(cbalvetri.idenf_c[1])).cy, p.frame.cy + 20);
        onTheScreen();
    });
    tickColumns(p.columns, 1, 2);
    script::answerMessageBox();
    leave();
    EXPECT_EQ(cbalvetri.col_enf, p.columns);
}

// The fourth panel makes the window taller by as much as it moves the separator down: from 31
// below row 30 of the panels above to 31 below its own lowest row.
const Panels panels[] = {
    {"One", 30, {400, 690}, {10, 5}, 51 + 16 * 29, 30},
    {"TwoWithOneRow", 31, {720, 690}, {350, 5}, 51, 160},
    {"Three", 90, {1070, 690}, {700, 5}, 51 + 16 * 29, 310},
    {"FourthUnderTheFirstWithOneRow", 91, {1070, 741}, {10, 520}, 51, 310},
    {"FourthWithFiveRows", 95, {1070, 805}, {10, 520}, 51 + 16 * 4, 310},
    {"FourthForColumns91To100", 100, {1070, 885}, {10, 520}, 51 + 16 * 9, 310},
};

INSTANTIATE_TEST_SUITE_P(Batch, PanelLayouts, ::testing::ValuesIn(panels),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
