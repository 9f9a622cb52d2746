#include "app/settings_screen.h"

#include "app/colour_codes.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/shared_block.h"
#include "app/widget_calls.h"
#include "platform/dialogs.h"
#include "support/number_parsing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace enf {

namespace {

constexpr int prevalenceChoice = 3;

// value right-justified in width characters, or width asterisks when it needs more.
std::string rightJustified(double value, int width) {
    std::string digits;
    if (std::isfinite(value) && std::fabs(value) < 1e9)
        digits = std::to_string(static_cast<long long>(value));
    if (digits.empty() || static_cast<int>(digits.size()) > width) return std::string(width, '*');
    return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

// The youngest reference age the model is valid for, in years.
constexpr float youngestAge = 18.0f;

// A text that ascreal reads as the number it shows: blanks, an optional "-", digits with at
// most one "." or "," among them, and blanks. ascreal reads any other text as 0 (or as some
// other number than it shows), which is never taken as a reference.
bool readableNumber(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
    if (text.front() == '-') text.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// "Age at birth" for 0, else the age truncated toward zero in the first 4 characters.
void referenceAgeLabel(Cbalvetri& b) {
    if (b.ref_age == 0.0f)
        b.lab_ref_age.assign("Age at birth");
    else
        b.lab_ref_age.assign(rightJustified(std::trunc(b.ref_age), 4));
}

// The prevalence text's value, and the percentage truncated toward zero; false when the text
// is no number or the percentage lies outside 0 to 100.
bool prevalenceInRange(kalvot::ConstFixedText text, float& prevalence, double& percent) {
    ascreal(text, prevalence);
    percent = std::trunc(static_cast<double>(prevalence));
    return readableNumber(text.view()) && percent >= 0.0 && percent <= 100.0;
}

// Reads the screen's texts and choice. The reference is stored only when the age is a number
// of at least 18 years and, for the third choice, the prevalence a number from 0 to 100;
// otherwise flag1 (age) and flag2 (prevalence) ask for the screen again with the error lines
// and the typed texts, and the reference stays as it was.
void storeReference(Cbalvetri& b) {
    widgets::readText(b.id_ref_age, b.cref_age);
    b.isex_ref = widgets::selection(b.idbox[2]);
    float age = 0.0f;
    ascreal(b.cref_age, age);
    b.flag1 = readableNumber(b.cref_age.view()) && age >= youngestAge ? 0 : 1;
    b.flag2 = 0;
    float prevalence = 0.0f;
    double percent = 0.0;
    if (b.isex_ref == prevalenceChoice) {
        widgets::readText(b.id_cprev, b.cprev);
        if (!prevalenceInRange(b.cprev, prevalence, percent)) b.flag2 = 1;
    }
    if (b.flag1 == 1 || b.flag2 == 1) return;

    b.ref_age = age;
    referenceAgeLabel(b);
    switch (b.isex_ref) {
    case 1:
        b.lab_ref_sex.assign("100% Male");
        b.ref_sex = 0.0f;
        b.cprev.assign("");
        break;
    case 2:
        b.lab_ref_sex.assign("100% Female");
        b.ref_sex = 1.0f;
        b.cprev.assign("");
        break;
    case prevalenceChoice:
        b.prev = prevalence;
        b.ref_sex = static_cast<float>(percent) / 100.0f;
        b.lab_ref_sex.assign(rightJustified(percent, 3) + "% Female");
        break;
    default:
        b.ref_sex = static_cast<float>(b.isex_ref - 1);
        break;
    }
}

void setPrevalenceStatus(const Cbalvetri& b, kalvot::ConstFixedText status) {
    widgets::status(b.id_cprev, status);
    widgets::status(b.id_lab5, status);
}

void buildScreen(Cbalvetri& b) {
    // The red lines of a refused age and prevalence, the age's on top; each moves the rows
    // below down by 22 pixels and makes the window 25 pixels higher.
    const std::array<std::pair<bool, std::string_view>, 2> errorLines{{
        {b.flag1 == 1, "  Out of range age (=> 18 years)   "},
        {b.flag2 == 1, "  Out of range Female prevalence (0-100)   "},
    }};
    const int shown = static_cast<int>(
        std::count_if(errorLines.begin(), errorLines.end(), [](const auto& l) { return l.first; }));
    const int D = 22 * shown;
    background(99);
    widgets::title("Settings age and sex for adjusting");
    background(1);
    widgets::place(280, 200, 800, 300 + 25 * shown);
    int main = widgets::mainWidget("FORM");
    background(2);
    widgets::spacing(4.0f, 0.1f);
    widgets::type("HORI", "BOX");
    widgets::font("Arial Bold", 20);
    if (shown > 0) {
        win::MessageBeep(errorBeep);
        widgets::colour(1.0f, 0.0f, 0.0f, "FORE");
        int y = 4;
        for (const auto& [refused, line] : errorLines) {
            if (!refused) continue;
            widgets::place(2, y, 700, 20); // two pixels off the window's edge
            widgets::label(main, line);
            y += 22;
        }
        widgets::colour(0.0f, 0.0f, 0.0f, "FORE");
    }
    widgets::help(b.hlp.trimmed());
    widgets::option("CHANGE", "CALLBACK");
    widgets::font("Arial Bold", 23);
    widgets::justify("CENTER", "LABEL");
    widgets::colour(0.0f, 0.0f, 1.0f, "FORE");

    widgets::place(20, 6 + D, 760, 28);
    widgets::label(main, "Set Age and sex to be used as adjusting reference");
    widgets::font("Arial Bold", 20);

    textColour(5);
    background(4);
    widgets::justify("RIGHT", "LABEL");
    widgets::place(20, 59 + D, 200, 22);
    widgets::label(main, "Age ->");
    textColour(1);
    background(2);
    widgets::place(222, 59 + D, 100, 22);
    b.id_ref_age = widgets::textField(main, b.cref_age);

    textColour(5);
    background(4);
    widgets::place(20, 95 + D, 200, 22);
    widgets::label(main, "Sex ->");
    widgets::type("VERT", "BOX");
    textColour(1);
    background(2);
    widgets::place(225, 95 + D, 250, 22);
    b.idbox[2] = widgets::radioBox(main, " Male| Female| Select Female Prevalence", b.isex_ref);
    widgets::callback(b.idbox[2], ENF_sub_31);

    widgets::justify("CENTER", "LABEL");
    widgets::place(500, 95 + D, 300, 22);
    b.id_lab5 = widgets::label(main, "Input Female Prevalence (0-100) ");
    widgets::place(700, 118 + D, 100, 22);
    b.id_cprev = widgets::textField(main, b.cprev);
    setPrevalenceStatus(b, b.isex_ref == prevalenceChoice ? "ACTIVE" : "INACTIVE");

    background(3);
    widgets::place(1, 169 + D, 800, 3);
    widgets::label(main, " ");
    background(2);
    widgets::place(250, 187 + D, 300, 40);
    b.id_ok_sub3 = widgets::okButton(main);
    background(99);
}

} // namespace

void ENF_sub3(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    setMainWindowButtons("INACTIVE");
    do {
        buildScreen(b);
        widgets::run();
        storeReference(b);
    } while (b.flag1 == 1 || b.flag2 == 1);
    setMainWindowButtons("ACTIVE");
}

void ENF_sub_31(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    b.isex_ref = widgets::selection(b.idbox[2]);
    if (b.isex_ref == prevalenceChoice) {
        setPrevalenceStatus(b, "ACTIVE");
        // Without its trailing blanks: a person clicking into the field types after the
        // text, and typed digits behind six blanks would be cut off when the field is read.
        widgets::setText(b.id_cprev, b.cprev.trimmed());
    } else {
        widgets::setText(b.id_cprev, " ");
        setPrevalenceStatus(b, "INACTIVE");
    }
}

} // namespace enf
