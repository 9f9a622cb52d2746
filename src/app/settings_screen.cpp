#include "app/settings_screen.h"

#include "app/colour_codes.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "app/shared_block.h"
#include "app/widget_calls.h"
#include "platform/dialogs.h"
#include "support/number_parsing.h"

#include <cmath>
#include <string>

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

// "Age at birth" for 0, else the age truncated toward zero in the first 4 characters.
void referenceAgeLabel(Cbalvetri& b) {
    if (b.ref_age == 0.0f)
        b.lab_ref_age.assign("Age at birth");
    else
        b.lab_ref_age.assign(rightJustified(std::trunc(b.ref_age), 4));
}

// The prevalence field's text as the reference sex; an out-of-range prevalence asks for the
// screen again with the error line.
void readPrevalence(Cbalvetri& b) {
    widgets::readText(b.id_cprev, b.cprev);
    ascreal(b.cprev, b.prev);
    double p = std::trunc(static_cast<double>(b.prev));
    if (p > 100.0 || p < 0.0) b.flag2 = 1;
    b.ref_sex = static_cast<float>(p) / 100.0f;
    b.lab_ref_sex.assign(rightJustified(p, 3) + "% Female");
}

void storeReference(Cbalvetri& b) {
    widgets::readText(b.id_ref_age, b.cref_age);
    b.isex_ref = widgets::selection(b.idbox[2]);
    b.flag2 = 0;
    b.ref_sex = static_cast<float>(b.isex_ref - 1);
    ascreal(b.cref_age, b.ref_age);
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
        readPrevalence(b);
        break;
    default:
        break;
    }
}

void setPrevalenceStatus(const Cbalvetri& b, kalvot::ConstFixedText status) {
    widgets::status(b.id_cprev, status);
    widgets::status(b.id_lab5, status);
}

void buildScreen(Cbalvetri& b) {
    const bool outOfRange = b.flag2 == 1;
    const int D = outOfRange ? 22 : 0;
    background(99);
    widgets::title("Settings age and sex for adjusting");
    background(1);
    widgets::place(280, 200, 800, outOfRange ? 325 : 300);
    int main = widgets::mainWidget("FORM");
    background(2);
    widgets::spacing(4.0f, 0.1f);
    widgets::type("HORI", "BOX");
    widgets::font("Arial Bold", 20);
    if (outOfRange) {
        win::MessageBeep(errorBeep);
        widgets::colour(1.0f, 0.0f, 0.0f, "FORE");
        widgets::place(0, 4, 700, 20);
        widgets::label(main, "  Out of range Female prevalence (0-100)   ");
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
    } while (b.flag2 == 1);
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
