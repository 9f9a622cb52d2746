// The "Pointwise adjusting" screen driven from the main window as a person would: typed
// values, the computation's console lines and message boxes, the labels and the bar.
#include "calculator_fixture.h"

#include "app/reference_model.h"

#include <optional>
#include <ostream>

namespace e2e {
namespace {

class SingleValue : public Calculator {
public:
    // Opens the screen, types the ENF and age, picks the sex (none when empty) and computes.
    static void compute(std::wstring_view enf, std::wstring_view age, std::wstring_view sex) {
        script::click(L"Single data diagnostics");
        typeInto(cbalvetri.id_co_enf, enf);
        typeInto(cbalvetri.id_cage, age);
        if (!sex.empty()) script::pick(sex);
        script::click(L"COMPUTE");
    }
    // Leaves the screen with its OK button and the program with "&OK".
    static void closeAll() {
        script::click(L"OK");
        chooseOk();
        runMai();
    }
};

// What the bar shows: which blocks with their labels, the threshold marker, the arrow.
struct Bar {
    bool red, borderline, teal, marker, arrow;
    bool operator==(const Bar&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Bar& b) {
    return os << "{red " << b.red << ", borderline " << b.borderline << ", teal " << b.teal
              << ", marker " << b.marker << ", arrow " << b.arrow << "}";
}

constexpr win::COLORREF amber = 0x0043CDF8;
constexpr win::COLORREF black = 0x000000;

// The widgets of the open screen with this background and size: the marker and the arrow
// exist only in some builds, so they are found on the screen rather than by the block's
// identifiers, which may be left from an earlier build.
std::vector<int> screenWidgets(win::COLORREF background, std::function<bool(int, int)> sized) {
    WidgetState* s = Calculator::state();
    std::vector<int> found;
    for (int i = s->mainIndex[s->nestingDepth - 1] + 1; i < s->recordCount; ++i) {
        win::RECT r = placeOf(s->windows[i]);
        if (s->brushes[i] != nullptr && s->backColours[i] == background &&
            sized(r.right - r.left, r.bottom - r.top))
            found.push_back(i + 1);
    }
    return found;
}

Bar barShown() {
    const enf::Cbalvetri& b = cbalvetri;
    EXPECT_EQ(Calculator::visible(b.id1), Calculator::visible(b.id4));
    EXPECT_EQ(Calculator::visible(b.id2), Calculator::visible(b.id5));
    EXPECT_EQ(Calculator::visible(b.id3), Calculator::visible(b.id6));
    auto shown = [](const std::vector<int>& ids) {
        for (int id : ids) EXPECT_EQ(Calculator::visible(id), Calculator::visible(ids[0]));
        return !ids.empty() && Calculator::visible(ids[0]);
    };
    std::vector<int> markers = screenWidgets(black, [](int w, int h) { return w == 3 && h == 8; });
    std::vector<int> arrow = screenWidgets(amber, [](int, int) { return true; });
    EXPECT_LE(markers.size(), 1u);
    if (!markers.empty()) {
        EXPECT_EQ(markers[0], b.id7);
    }
    if (!arrow.empty()) {
        EXPECT_EQ(arrow.size(), 7u);
        for (size_t k = 0; k < arrow.size(); ++k)
            EXPECT_EQ(arrow[k], b.idx[static_cast<int>(k) + 1]);
    }
    return {Calculator::visible(b.id1), Calculator::visible(b.id2), Calculator::visible(b.id3),
            shown(markers), shown(arrow)};
}

constexpr Bar neutralBar{true, true, true, false, false};

const std::vector<std::string> borderlineLines = {
    " *- Observed ENF: 10    ( Age=40 Sex= Male )",
    "    Normal treshold at observed age/sex:  10.1 (95%CI: 9.5 - 10.6)",
    "    Adjusted ENF: 12.2  ",
    "    Adjusting age: 18                      Adjusting sex: 100% Female         ",
    "    Normal treshold at adjusting age/sex:  12.3 (95%CI: 11.4 - 13.2)",
};

TEST_F(SingleValue, EnteringShowsANeutralScreenWithTheAdjustedColumnHidden) {
    script::click(L"Single data diagnostics");
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        win::RECT frame{};
        win::GetWindowRect(topLevel(b.id_co_enf), &frame);
        EXPECT_EQ(frame.right - frame.left, 620);
        EXPECT_EQ(textOf(topLevel(b.id_co_enf)), L"Pointwise adjusting");
        EXPECT_EQ(text(b.id_co_enf), L"");
        EXPECT_EQ(text(b.id_cage), L"");
        EXPECT_EQ(win::SendMessageW(script::findControl(L" M"), win::BM_GETCHECK, 0, 0), 0);
        EXPECT_EQ(win::SendMessageW(script::findControl(L" F"), win::BM_GETCHECK, 0, 0), 0);
        EXPECT_EQ(text(b.id_lab3), L"#  #");
        EXPECT_EQ(place(b.id_co_enf).left, 130 + 272);
        EXPECT_EQ(barShown(), neutralBar);
        for (int id : {b.id_lab6, b.id_lab7, b.id_lab1, b.id_lab2, b.id_lab4, b.id_ca_enf})
            EXPECT_FALSE(visible(id));
        EXPECT_TRUE(visible(b.id_lab3));
        EXPECT_TRUE(visible(b.id_show));
        EXPECT_FALSE(visible(b.id_noshow));
    });
    closeAll();
}

// Male, 40 years, ENF 10: the summary, the observed threshold, and the "Borderline" bar
// with the marker at the threshold and the amber arrow at the observation (p_ob 52); with the
// adjusted column shown, the adjusted value and the threshold at the reference.
TEST_F(SingleValue, BorderlineObservation) {
    compute(L"10", L"40", L" M");
    check([this] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(consoleLines(), borderlineLines);
        EXPECT_EQ(text(b.id_lab3), L"#  10.1 (95%CI: 9.5 - 10.6) #");
        EXPECT_EQ(barShown(), (Bar{false, true, false, true, true}));
        EXPECT_EQ(text(b.id5), L"Borderline");
        EXPECT_EQ(b.p_ob, 52);
        const int L = 130;
        EXPECT_EQ(place(b.id7), (win::RECT{L + 180, 199, L + 183, 207}));
        EXPECT_EQ(place(b.idx[4]), (win::RECT{L + 173, 199, L + 174, 207}));
        EXPECT_EQ(place(b.idx[1]), (win::RECT{L + 170, 193, L + 177, 195}));
        EXPECT_EQ(place(b.idx[7]), (win::RECT{L + 170, 211, L + 177, 213}));
    });
    script::click(L"Show Adjusted data");
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        win::RECT frame{};
        win::GetWindowRect(topLevel(b.id_co_enf), &frame);
        EXPECT_EQ(frame.right - frame.left, 800);
        EXPECT_EQ(place(b.id_co_enf).left, 272);
        EXPECT_EQ(text(b.id_ca_enf), L"12.2");
        EXPECT_EQ(text(b.id_lab4), L"#  12.3 (95%CI: 11.4 - 13.2) #");
        EXPECT_EQ(text(b.id_lab1), L"Adjusting age: 18");
        EXPECT_EQ(text(b.id_lab2), L"Adjusting sex prevalence: 100% Female");
        EXPECT_EQ(text(b.id_co_enf), L"10");
        EXPECT_EQ(text(b.id_cage), L"40");
        EXPECT_EQ(barShown(), (Bar{false, true, false, true, true}));
        EXPECT_EQ(place(b.id7).left, 180);
        EXPECT_EQ(place(b.idx[4]).left, 173);
        EXPECT_FALSE(visible(b.id_show));
        EXPECT_TRUE(visible(b.id_noshow));
    });
    script::click(L"Hide Adjusted data");
    check([] {
        win::RECT frame{};
        win::GetWindowRect(topLevel(cbalvetri.id_co_enf), &frame);
        EXPECT_EQ(frame.right - frame.left, 620);
        EXPECT_FALSE(visible(cbalvetri.id_ca_enf));
    });
    closeAll();
    EXPECT_TRUE(boxes().empty());
}

struct Classified {
    const char* name;
    const wchar_t* enf;
    Bar bar;
    const wchar_t* shownLabel; // the label of the one block shown
};
void PrintTo(const Classified& c, std::ostream* os) {
    *os << c.name;
}

class Classification : public SingleValue, public ::testing::WithParamInterface<Classified> {};

TEST_P(Classification, LeavesOnlyTheBlockOfTheClass) {
    compute(GetParam().enf, L"40", L" M");
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(barShown(), GetParam().bar);
        int shown = GetParam().bar.red ? b.id4 : GetParam().bar.teal ? b.id6 : b.id5;
        EXPECT_EQ(text(shown), GetParam().shownLabel);
    });
    closeAll();
}

const Classified classified[] = {
    {"Normal", L"11", {false, false, true, false, false}, L"NORMAL"},
    {"Abnormal", L"5", {true, false, false, false, false}, L"ABNORMAL"},
    {"Borderline", L"10", {false, true, false, true, true}, L"Borderline"},
    {"LowerBoundIsBorderline", L"9.6", {false, true, false, true, true}, L"Borderline"},
};

INSTANTIATE_TEST_SUITE_P(SingleValue, Classification, ::testing::ValuesIn(classified),
                         [](const auto& info) { return std::string(info.param.name); });

// A change of an input after a computation blanks the results and returns the bar to its
// neutral state; the block keeps the inputs of the computation for a rebuild.
struct Edit {
    const char* name;
    std::function<void()> action;
};
void PrintTo(const Edit& e, std::ostream* os) {
    *os << e.name;
}

class Editing : public SingleValue, public ::testing::WithParamInterface<Edit> {};

TEST_P(Editing, ClearsTheResultsAndTheBar) {
    compute(L"10", L"40", L" M");
    script::click(L"Show Adjusted data");
    GetParam().action();
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(text(b.id_ca_enf), L"      "); // the blank field, set with its blanks
        EXPECT_EQ(text(b.id_lab3), L"#  #");
        EXPECT_EQ(text(b.id_lab4), L"#  #");
        EXPECT_EQ(text(b.id_lab1), L"Adjusting age: 18                  ");
        EXPECT_EQ(text(b.id_lab2), L"Adjusting sex: 100% Female         ");
        EXPECT_EQ(barShown(), neutralBar);
        EXPECT_EQ(b.computed, 0);
    });
    // A rebuild shows the neutral bar and the inputs of the last computation.
    script::click(L"Hide Adjusted data");
    check([] {
        EXPECT_EQ(barShown(), neutralBar);
        EXPECT_EQ(text(cbalvetri.id_co_enf), L"10");
        EXPECT_EQ(text(cbalvetri.id_lab3), L"#  #");
    });
    closeAll();
}

const Edit edits[] = {
    {"TypingIntoEnf",
     [] {
         script::run([] { win::SetFocus(Calculator::window(cbalvetri.id_co_enf)); });
         script::type(L"5");
     }},
    {"TypingIntoAge", [] { Calculator::typeInto(cbalvetri.id_cage, L"41"); }},
    {"ClickingTheOtherSex", [] { script::pick(L" F"); }},
};

INSTANTIATE_TEST_SUITE_P(SingleValue, Editing, ::testing::ValuesIn(edits),
                         [](const auto& info) { return std::string(info.param.name); });

// The decimal separator of the input, the last one typed, is that of every result text.
TEST_F(SingleValue, DecimalCommaOrPointAsTyped) {
    struct Case {
        const wchar_t* enf;
        const wchar_t* age;
        std::vector<std::string> lines;
        const wchar_t* observed;
        const wchar_t* adjusted;
        const wchar_t* reference;
    } cases[] = {
        {L"10,0",
         L"40",
         {" *- Observed ENF: 10,0  ( Age=40 Sex= Male )",
          "    Normal treshold at observed age/sex:  10,1 (95%CI: 9,5 - 10,6)",
          "    Adjusted ENF: 12,2  ",
          "    Adjusting age: 18                      Adjusting sex: 100% Female         ",
          "    Normal treshold at adjusting age/sex:  12,3 (95%CI: 11,4 - 13,2)"},
         L"#  10,1 (95%CI: 9,5 - 10,6) #",
         L"12,2",
         L"#  12,3 (95%CI: 11,4 - 13,2) #"},
        {L"10,0",
         L"40.0",
         {" *- Observed ENF: 10,0  ( Age=40.0 Sex= Male )",
          "    Normal treshold at observed age/sex:  10.1 (95%CI: 9.5 - 10.6)",
          "    Adjusted ENF: 12.2  ",
          "    Adjusting age: 18                      Adjusting sex: 100% Female         ",
          "    Normal treshold at adjusting age/sex:  12.3 (95%CI: 11.4 - 13.2)"},
         L"#  10.1 (95%CI: 9.5 - 10.6) #",
         L"12.2",
         L"#  12.3 (95%CI: 11.4 - 13.2) #"},
    };
    script::click(L"Single data diagnostics");
    script::click(L"Show Adjusted data");
    for (const Case& c : cases) {
        typeInto(cbalvetri.id_co_enf, c.enf);
        typeInto(cbalvetri.id_cage, c.age);
        script::pick(L" M");
        script::click(L"COMPUTE");
        check([this, &c] {
            std::vector<std::string> last(consoleLines().end() - 5, consoleLines().end());
            EXPECT_EQ(last, c.lines);
            EXPECT_EQ(text(cbalvetri.id_lab3), c.observed);
            EXPECT_EQ(text(cbalvetri.id_ca_enf), c.adjusted);
            EXPECT_EQ(text(cbalvetri.id_lab4), c.reference);
        });
    }
    closeAll();
}

// A typed text is read as its first 6 characters, and a result too large for its text shows
// five asterisks.
TEST_F(SingleValue, LongTextsAreCutAndHugeResultsShowAsterisks) {
    compute(L"12.3456", L"40", L" M");
    script::click(L"Show Adjusted data");
    typeInto(cbalvetri.id_co_enf, L"1000");
    script::pick(L" F");
    script::click(L"COMPUTE");
    check([this] {
        EXPECT_EQ(consoleLines(),
                  (std::vector<std::string>{
                      " *- Observed ENF: 12.345( Age=40 Sex= Male )",
                      "    Normal treshold at observed age/sex:  10.1 (95%CI: 9.5 - 10.6)",
                      "    Adjusted ENF: 14.6  ",
                      borderlineLines[3],
                      borderlineLines[4],
                      " *- Observed ENF: 1000  ( Age=40 Sex= Female )",
                      "    Normal treshold at observed age/sex:  11.1 (95%CI: 10.5 - 11.7)",
                      "    Adjusted ENF: ***** ",
                      borderlineLines[3],
                      borderlineLines[4],
                  }));
        EXPECT_EQ(text(cbalvetri.id_ca_enf), L"*****");
        EXPECT_EQ(barShown(), (Bar{false, false, true, false, false}));
    });
    closeAll();
}

// Refused inputs: the stop sound, a message box captioned with the screen's title, and no
// computation.
struct Refusal {
    const char* name;
    const wchar_t* enf;
    const wchar_t* age;
    const wchar_t* sex;
    const wchar_t* message;
    std::vector<std::string> lines;
};
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class Refused : public SingleValue, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, WithTheStopSoundAndAMessage) {
    const Refusal& r = GetParam();
    compute(r.enf, r.age, r.sex);
    script::answerMessageBox();
    check([this, &r] {
        EXPECT_EQ(boxes(), (std::vector<std::pair<std::wstring, std::wstring>>{
                               {L"Pointwise adjusting", r.message}}));
        EXPECT_EQ(script::beeps(), std::vector<win::UINT>{16});
        EXPECT_EQ(consoleLines(), r.lines);
        EXPECT_EQ(cbalvetri.computed, 0);
        EXPECT_EQ(text(cbalvetri.id_lab3), L"#  #");
        EXPECT_EQ(barShown(), neutralBar);
    });
    closeAll();
}

const std::string floatLine = "  Input non adeguato al formato richiesto (FLOAT+)";
const wchar_t* const enfMessage = L"Error: ENF column contains NON numeric data !!";
const Refusal refusals[] = {
    {"BlankEnf", L"", L"40", L" M", L" Invalid input data", {}},
    {"BlankAge", L"10", L"", L" M", L" Invalid input data", {}},
    {"NoSex", L"10", L"40", L"", L" Invalid input data", {}},
    // Six blanks before the digit: the text is cut to its first 6 characters.
    {"BlankWithinSixCharacters", L"      5", L"40", L" M", L" Invalid input data", {}},
    {"LettersAsEnf", L"abc", L"40", L" M", enfMessage, {floatLine}},
    {"PlusSignAsEnf", L"+5", L"40", L" M", enfMessage, {floatLine}},
    {"PointOnlyAsEnf", L".", L"40", L" M", enfMessage, {floatLine}},
    {"NegativeEnf", L"-5", L"40", L" M", enfMessage, {floatLine}},
    // The age is not looked at once the ENF is refused.
    {"LettersInBoth", L"abc", L"x", L" F", enfMessage, {floatLine}},
    {"LettersAsAge",
     L"10",
     L"4x",
     L" F",
     L"Error: Age column contains NON numeric data !!",
     {floatLine}},
};

INSTANTIATE_TEST_SUITE_P(SingleValue, Refused, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// "ESC -> OK": Escape presses the screen's OK from any control, after a computation too, and
// nothing more: the screen closes, the main window's buttons are usable again, and the text
// typed since is not stored (the block keeps the computed inputs).
TEST_F(SingleValue, EscapePressesOk) {
    for (const bool computed : {false, true}) {
        SCOPED_TRACE(computed ? "after a computation" : "without one");
        if (computed)
            compute(L"10", L"40", L" M");
        else
            script::click(L"Single data diagnostics");
        typeInto(cbalvetri.id_co_enf, L"7");
        script::pressKey(win::VK_ESCAPE);
        check([computed] {
            EXPECT_EQ(script::visibleWindows().back(), topLevel(cbalvetri.idbut[1]));
            EXPECT_TRUE(enabled(cbalvetri.idbut[1]));
            EXPECT_EQ(cbalvetri.co_enf.text().trimmed(), computed ? "10" : "");
        });
    }
    chooseOk();
    runMai();
    EXPECT_TRUE(script::events(script::EventKind::MessageBox).empty());
}

TEST_F(SingleValue, AnotherVisitStartsNeutral) {
    compute(L"10", L"40", L" M");
    script::click(L"OK");
    script::click(L"Single data diagnostics");
    check([] {
        EXPECT_EQ(barShown(), neutralBar);
        EXPECT_EQ(text(cbalvetri.id_co_enf), L"");
        EXPECT_EQ(text(cbalvetri.id_lab3), L"#  #");
    });
    closeAll();
}

} // namespace
} // namespace e2e
