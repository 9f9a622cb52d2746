// The settings screen "Settings age and sex for adjusting": the reference age and sex it
// stores, its labels, the red lines of a refused age or prevalence, and the single-value
// screen adjusting to the new reference.
#include "calculator_fixture.h"

#include <ostream>
#include <utility>

namespace e2e {
namespace {

class Settings : public Calculator {
public:
    static void openSettings() { script::click(L"Settings"); }
    static void pickPrevalence(std::wstring_view prevalence) {
        script::pick(L" Select Female Prevalence");
        typeInto(cbalvetri.id_cprev, prevalence);
    }
    static win::SIZE windowSize(int id) {
        win::RECT r{};
        win::GetWindowRect(topLevel(id), &r);
        return {r.right - r.left, r.bottom - r.top};
    }
    static int checked(std::wstring_view item) {
        return static_cast<int>(
            win::SendMessageW(script::findControl(item), win::BM_GETCHECK, 0, 0));
    }
};

TEST_F(Settings, OpensWithTheStartingReference) {
    openSettings();
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(textOf(topLevel(b.id_ref_age)), L"Settings age and sex for adjusting");
        EXPECT_EQ(windowSize(b.id_ref_age).cy, 300);
        EXPECT_EQ(text(b.id_ref_age), L"18");
        EXPECT_EQ(checked(L" Female"), 1);
        EXPECT_EQ(checked(L" Male"), 0);
        EXPECT_EQ(text(b.id_cprev), L"");
        EXPECT_FALSE(enabled(b.id_cprev));
        EXPECT_FALSE(enabled(b.id_lab5));
        EXPECT_EQ(text(b.id_lab5), L"Input Female Prevalence (0-100)");
    });
    script::click(L"OK");
    chooseOk();
    runMai();
    EXPECT_EQ(std::string(cbalvetri.lab_ref_age.view()), "  18                ");
    EXPECT_EQ(cbalvetri.ref_age, 18.0f);
    EXPECT_EQ(std::string(cbalvetri.lab_ref_sex.trimmed()), "100% Female");
}

// What OK stores for the age and sex typed and chosen.
struct Reference {
    const char* name;
    const wchar_t* age;
    const wchar_t* sex;        // the box's choice
    const wchar_t* prevalence; // typed for the third choice
    float ref_age, ref_sex;
    const char* lab_ref_age;
    const char* lab_ref_sex;
};
void PrintTo(const Reference& r, std::ostream* os) {
    *os << r.name;
}

class Stored : public Settings, public ::testing::WithParamInterface<Reference> {};

TEST_P(Stored, ByOk) {
    const Reference& r = GetParam();
    openSettings();
    typeInto(cbalvetri.id_ref_age, r.age);
    if (r.prevalence != nullptr)
        pickPrevalence(r.prevalence);
    else
        script::pick(r.sex);
    script::click(L"OK");
    chooseOk();
    runMai();
    const enf::Cbalvetri& b = cbalvetri;
    EXPECT_EQ(b.ref_age, r.ref_age);
    EXPECT_EQ(b.ref_sex, r.ref_sex);
    EXPECT_EQ(b.lab_ref_age.trimmed(), r.lab_ref_age);
    EXPECT_EQ(b.lab_ref_sex.trimmed(), r.lab_ref_sex);
    EXPECT_TRUE(script::beeps().empty());
}

const Reference references[] = {
    {"Female30Percent", L"18", nullptr, L"30", 18.0f, 0.3f, "  18", " 30% Female"},
    {"Female5Percent", L"18", nullptr, L"5", 18.0f, 0.05f, "  18", "  5% Female"},
    {"PrevalenceTruncated", L"18", nullptr, L"100.9", 18.0f, 1.0f, "  18", "100% Female"},
    {"NoWomen", L"18", nullptr, L"0", 18.0f, 0.0f, "  18", "  0% Female"},
    {"MaleAgeUnrounded", L"18.7", L" Male", nullptr, 18.7f, 0.0f, "  18", "100% Male"},
    {"DecimalComma", L"18,5", L" Male", nullptr, 18.5f, 0.0f, "  18", "100% Male"},
    {"Age65", L"65", L" Female", nullptr, 65.0f, 1.0f, "  65", "100% Female"},
    {"OldAge", L"100", L" Male", nullptr, 100.0f, 0.0f, " 100", "100% Male"},
    {"AgeTooWideForTheLabel", L"12345", L" Male", nullptr, 12345.0f, 0.0f, "****", "100% Male"},
};

INSTANTIATE_TEST_SUITE_P(Settings, Stored, ::testing::ValuesIn(references),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape does not go on: with an age and a sex chosen, in the field and on the box, it leaves
// the screen open as it is, stores nothing, opens no box and sounds nothing; OK then stores
// what the screen shows.
TEST_F(Settings, EscapeStoresNothingAndLeavesTheScreenOpen) {
    openSettings();
    typeInto(cbalvetri.id_ref_age, L"80");
    script::pressKey(win::VK_ESCAPE);
    script::pick(L" Male");
    script::pressKey(win::VK_ESCAPE);
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_TRUE(win::IsWindowVisible(topLevel(b.id_ref_age)));
        EXPECT_EQ(text(b.id_ref_age), L"80");
        EXPECT_EQ(checked(L" Male"), 1);
        EXPECT_EQ(b.ref_age, 18.0f);
        EXPECT_EQ(b.ref_sex, 1.0f);
        EXPECT_EQ(std::string(b.lab_ref_age.trimmed()), "18");
        EXPECT_EQ(std::string(b.lab_ref_sex.trimmed()), "100% Female");
    });
    typeInto(cbalvetri.id_ref_age, L"65");
    script::click(L"OK");
    chooseOk();
    runMai();
    EXPECT_EQ(cbalvetri.ref_age, 65.0f);
    EXPECT_EQ(cbalvetri.ref_sex, 0.0f);
    EXPECT_TRUE(script::beeps().empty());
    EXPECT_TRUE(boxes().empty());
}

// A prevalence out of range brings the screen back with the red line, the stop sound and the
// typed texts, until OK finds it in range.
TEST_F(Settings, OutOfRangePrevalenceComesBackWithARedLine) {
    openSettings();
    typeInto(cbalvetri.id_ref_age, L"65");
    pickPrevalence(L"120");
    script::click(L"OK");
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        EXPECT_EQ(script::beeps(), std::vector<win::UINT>{16});
        win::HWND line = script::findControl(L"  Out of range Female prevalence (0-100)");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(state()->foreColours[kalvot::recordIndexOf(win::GetDlgCtrlID(line))], 0x0000FFu);
        EXPECT_EQ(windowSize(b.id_ref_age).cy, 325);
        EXPECT_EQ(placeOf(line).top, 4);
        EXPECT_EQ(place(b.id_ref_age).top, 59 + 22);
        EXPECT_EQ(text(b.id_ref_age), L"65");
        EXPECT_EQ(text(b.id_cprev), L"120");
        EXPECT_EQ(checked(L" Select Female Prevalence"), 1);
        EXPECT_TRUE(enabled(b.id_cprev));
    });
    typeInto(cbalvetri.id_cprev, L"-5");
    script::click(L"OK");
    check([] { EXPECT_EQ(script::beeps(), (std::vector<win::UINT>{16, 16})); });
    typeInto(cbalvetri.id_cprev, L"40");
    script::click(L"OK");
    chooseOk();
    runMai();
    EXPECT_EQ(cbalvetri.ref_sex, 0.4f);
    EXPECT_EQ(cbalvetri.ref_age, 65.0f);
    EXPECT_EQ(cbalvetri.lab_ref_sex.trimmed(), " 40% Female");
    EXPECT_EQ(cbalvetri.flag2, 0);
    EXPECT_TRUE(boxes().empty());
}

// An age that is no number or below 18 years, and a prevalence that is no number or outside
// 0 to 100, bring the screen back with their red lines (the age's on top), the stop sound and
// the typed texts; the reference stays as it was until OK finds valid values.
struct Refusal {
    const char* name;
    const wchar_t* age;
    const wchar_t* prevalence; // typed for the third choice; none: " Male"
    bool ageLine, prevalenceLine;
};
void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class RefusedReference : public Settings, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedReference, UntilValidValuesAreGiven) {
    static const Refusal* r = nullptr;
    r = &GetParam();
    openSettings();
    typeInto(cbalvetri.id_ref_age, r->age);
    if (r->prevalence != nullptr)
        pickPrevalence(r->prevalence);
    else
        script::pick(L" Male");
    script::click(L"OK");
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        const int lines = (r->ageLine ? 1 : 0) + (r->prevalenceLine ? 1 : 0);
        EXPECT_EQ(script::beeps(), std::vector<win::UINT>{16});
        int y = 4;
        for (const auto& [shown, text] :
             {std::pair{r->ageLine, L"  Out of range age (=> 18 years)"},
              std::pair{r->prevalenceLine, L"  Out of range Female prevalence (0-100)"}}) {
            win::HWND line = script::findControl(text);
            EXPECT_EQ(line != nullptr, shown) << text;
            if (line == nullptr) continue;
            EXPECT_EQ(state()->foreColours[kalvot::recordIndexOf(win::GetDlgCtrlID(line))],
                      0x0000FFu);
            EXPECT_EQ(placeOf(line).top, y);
            y += 22;
        }
        EXPECT_EQ(windowSize(b.id_ref_age).cy, 300 + 25 * lines);
        EXPECT_EQ(place(b.id_ref_age).top, 59 + 22 * lines);
        EXPECT_EQ(text(b.id_ref_age), r->age);
        if (r->prevalence != nullptr) {
            EXPECT_EQ(text(b.id_cprev), r->prevalence);
        }
        EXPECT_EQ(checked(r->prevalence != nullptr ? L" Select Female Prevalence" : L" Male"), 1);
        // Nothing of the refused values is stored.
        EXPECT_EQ(b.ref_age, 18.0f);
        EXPECT_EQ(b.ref_sex, 1.0f);
        EXPECT_EQ(std::string(b.lab_ref_age.trimmed()), "18");
        EXPECT_EQ(std::string(b.lab_ref_sex.trimmed()), "100% Female");
    });
    typeInto(cbalvetri.id_ref_age, L"65");
    if (r->prevalence != nullptr) typeInto(cbalvetri.id_cprev, L"30");
    script::click(L"OK");
    chooseOk();
    runMai();
    const enf::Cbalvetri& b = cbalvetri;
    EXPECT_EQ(script::beeps(), std::vector<win::UINT>{16});
    EXPECT_EQ(b.ref_age, 65.0f);
    EXPECT_EQ(b.ref_sex, r->prevalence != nullptr ? 0.3f : 0.0f);
    EXPECT_EQ(std::string(b.lab_ref_age.trimmed()), "  65");
    EXPECT_EQ(std::string(b.lab_ref_sex.trimmed()),
              r->prevalence != nullptr ? " 30% Female" : "100% Male");
    EXPECT_EQ(b.flag1, 0);
    EXPECT_EQ(b.flag2, 0);
    EXPECT_TRUE(boxes().empty());
}

const Refusal refusals[] = {
    {"UnreadableAge", L"abc", nullptr, true, false},
    {"NegativeAge", L"-5", nullptr, true, false},
    {"AgeBelow18", L"17", nullptr, true, false},
    {"AgeJustBelow18", L"17.99", nullptr, true, false},
    {"AgeAtBirth", L"0", nullptr, true, false},
    {"NoAge", L"", nullptr, true, false},
    {"AgeWithUnits", L"18y", nullptr, true, false},
    {"UnreadablePrevalence", L"18", L"xyz", false, true},
    {"PrevalenceAbove100", L"18", L"101", false, true},
    {"NoPrevalence", L"18", L"", false, true},
    {"BothRefused", L"abc", L"xyz", true, true},
};

INSTANTIATE_TEST_SUITE_P(Settings, RefusedReference, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, TheSexBoxSwitchesThePrevalenceField) {
    openSettings();
    pickPrevalence(L"30");
    script::click(L"OK");
    openSettings();
    check([] {
        EXPECT_EQ(text(cbalvetri.id_cprev), L"30");
        EXPECT_TRUE(enabled(cbalvetri.id_cprev));
    });
    script::pick(L" Male");
    check([] {
        EXPECT_EQ(text(cbalvetri.id_cprev), L" ");
        EXPECT_FALSE(enabled(cbalvetri.id_cprev));
        EXPECT_FALSE(enabled(cbalvetri.id_lab5));
        EXPECT_EQ(std::string(cbalvetri.cprev.trimmed()), "30");
    });
    // The stored prevalence comes back with the third choice.
    script::pick(L" Select Female Prevalence");
    check([] {
        EXPECT_EQ(text(cbalvetri.id_cprev), L"30");
        EXPECT_TRUE(enabled(cbalvetri.id_cprev));
        EXPECT_TRUE(enabled(cbalvetri.id_lab5));
    });
    script::pick(L" Female");
    script::click(L"OK");
    chooseOk();
    runMai();
    EXPECT_EQ(cbalvetri.ref_sex, 1.0f);
    EXPECT_TRUE(cbalvetri.cprev.text().isBlank());
}

// A person who chooses the prevalence, clicks into the field and types gets what was typed:
// the field holds no blanks that the digits would land behind.
TEST_F(Settings, ClickingIntoTheReactivatedFieldAndTypingKeepsTheDigits) {
    openSettings();
    script::pick(L" Select Female Prevalence");
    script::run(
        [] {
            // A click behind the field's text: the caret stands at its end.
            win::HWND field = window(cbalvetri.id_cprev);
            win::SetFocus(field);
            win::SendMessageW(field, win::EM_SETSEL, 6, 6);
        },
        L"a click into the prevalence field");
    script::type(L"30");
    script::click(L"OK");
    chooseOk();
    runMai();
    EXPECT_EQ(cbalvetri.ref_sex, 0.3f);
    EXPECT_EQ(std::string(cbalvetri.lab_ref_sex.trimmed()), " 30% Female");
}

// The single-value screen adjusts to the reference stored by the settings.
TEST_F(Settings, TheSingleValueScreenUsesTheNewReference) {
    openSettings();
    typeInto(cbalvetri.id_ref_age, L"65");
    pickPrevalence(L"30");
    script::click(L"OK");
    script::click(L"Single data diagnostics");
    script::click(L"Show Adjusted data");
    check([] {
        EXPECT_EQ(text(cbalvetri.id_lab1), L"Adjusting age:   65");
        EXPECT_EQ(text(cbalvetri.id_lab2), L"Adjusting sex prevalence:  30% Female");
    });
    typeInto(cbalvetri.id_co_enf, L"10");
    typeInto(cbalvetri.id_cage, L"40");
    script::pick(L" M");
    script::click(L"COMPUTE");
    // Reference 65 years, 30% female: adjusted 8.96, threshold 9.04 within 8.49 and 9.59.
    check([this] {
        EXPECT_EQ(consoleLines(),
                  (std::vector<std::string>{
                      " *- Observed ENF: 10    ( Age=40 Sex= Male )",
                      "    Normal treshold at observed age/sex:  10.1 (95%CI: 9.5 - 10.6)",
                      "    Adjusted ENF: 9.0   ",
                      "    Adjusting age:   65                    Adjusting sex:  30% Female     "
                      "    ",
                      "    Normal treshold at adjusting age/sex:   9.0 (95%CI: 8.5 - 9.6)"}));
        EXPECT_EQ(text(cbalvetri.id_ca_enf), L"9.0");
        EXPECT_EQ(text(cbalvetri.id_lab4), L"#   9.0 (95%CI: 8.5 - 9.6) #");
    });
    script::click(L"OK");
    chooseOk();
    runMai();
}

} // namespace
} // namespace e2e
