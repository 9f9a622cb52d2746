// ENF_sub_COMPUTE: the "COMPUTE" button of the single-value screen.
#include "app/input_validation.h"
#include "app/message_boxes.h"
#include "app/reference_model.h"
#include "app/shared_block.h"
#include "app/single_value_screen.h"
#include "app/single_value_texts.h"
#include "app/widget_calls.h"
#include "platform/console_lines.h"
#include "support/number_parsing.h"

#include <string>
#include <string_view>

namespace enf {

namespace {

// Copies a typed number into ch20 with "," read as "."; the last separator met decides
// comma_in. Returns whether the copy is a valid number.
bool checkTypedNumber(Cbalvetri& b, kalvot::ConstFixedText typed) {
    // Work is done on the ch20 copy, so co_enf and cage keep the comma as typed for the summary
    // and the rebuilt screen.
    b.ch20.assign(typed.view());
    kalvot::FixedText work = b.ch20;
    for (int k = 0; k < work.trimmedLength(); ++k) {
        // A text without a separator leaves comma_in alone. ENF "12,5" followed by age "60" keeps
        // 1, while age "60.5" would set it back to 0 because the age is checked second.
        if (work[k] == '.') b.comma_in = 0;
        if (work[k] == ',') {
            b.comma_in = 1;
            work[k] = '.';
        }
    }
    return checkNumericField(work) == formatFits;
}

// The one-decimal text of value, left-adjusted when asked, with "," for "." when the input
// used a decimal comma.
void numberText(float value, kalvot::FixedText field, bool leftAdjusted, int comma_in) {
    editOneDecimal(value, field);
    if (leftAdjusted) field.leftAdjust();
    if (comma_in == 1) field.replace('.', ',');
}

// " (95%CI: low - high)" from the bounds' left-adjusted texts.
void intervalText(float low, float hi, kalvot::FixedText interval, int comma_in) {
    // Each bound has at most 6 characters, so the whole text takes at most 9 + 6 + 3 + 6 + 1 = 25
    // and fits the 30 characters of nor_obci and nor_adci. The leading blank separates it from the
    // threshold in the label.
    FixedField<6> ch6l, ch6h;
    numberText(low, ch6l, true, comma_in);
    numberText(hi, ch6h, true, comma_in);
    interval.assign(" (95%CI: " + std::string(ch6l.trimmed()) + " - " +
                    std::string(ch6h.trimmed()) + ")");
}

void writeSummary(const Cbalvetri& b, std::string_view sesso) {
    rtl::consoleLine({"*- Observed ENF: ", b.co_enf.view(),
                      "( Age=" + std::string(b.cage.trimmed()), " Sex= " + std::string(sesso),
                      " )"});
    rtl::consoleLine(
        {"   Normal treshold at observed age/sex: ", b.nor_ob.trimmed(), b.nor_obci.trimmed()});
    rtl::consoleLine({"   Adjusted ENF: ", b.ca_enf.view()});
    rtl::consoleLine({"   Adjusting age: " + std::string(b.lab_ref_age.view()),
                      "    Adjusting sex: " + std::string(b.lab_ref_sex.view())});
    rtl::consoleLine(
        {"   Normal treshold at adjusting age/sex: ", b.nor_ad.trimmed(), b.nor_adci.trimmed()});
}

} // namespace

// Each refusal returns before closeAsOk, so the screen stays open and the stored results are not
// touched.
void ENF_sub_COMPUTE(int* /*id*/) {
    Cbalvetri& b = cbalvetri;
    // Without this reset, inputs that hold no separator would inherit the decimal comma of an
    // earlier computation.
    b.comma_in = 0;
    widgets::readText(b.id_co_enf, b.co_enf);
    widgets::readText(b.id_cage, b.cage);
    b.isex = widgets::selection(b.idbox[1]);
    if (b.isex == 0 || b.cage.text().isBlank() || b.co_enf.text().isBlank()) {
        errorMessage(" Invalid input data ");
        return;
    }
    if (!checkTypedNumber(b, b.co_enf)) {
        errorMessage("Error: ENF column contains NON numeric data !!");
        return;
    }
    if (!checkTypedNumber(b, b.cage)) {
        errorMessage("Error: Age column contains NON numeric data !!");
        return;
    }
    // The numbers are stored only after both texts have passed, because ENF_sub_CLEAR classifies
    // o_enf against rl and rh to learn whether the arrow exists.
    ascreal(b.co_enf, b.o_enf);
    ascreal(b.cage, b.age);
    // The box counts from 1 and the model from 0: M is 1 and becomes 0, F is 2 and becomes 1.
    b.sex = static_cast<float>(b.isex - 1);
    std::string_view sesso = b.isex == 1 ? "Male" : "Female";

    ModelResults r =
        computeReferenceModel(modelConstantsOf(b), {b.o_enf, b.age, b.sex, b.ref_age, b.ref_sex});
    b.a_enf = r.a_enf;
    b.fit_err = r.fit_err;
    numberText(b.a_enf, b.ca_enf, true, b.comma_in);
    widgets::setText(b.id_ca_enf, b.ca_enf);
    setReferenceLabels(b);
    numberText(r.threshold, b.nor_ob, false, b.comma_in);
    BarPositions bar = computeBar(r, b.o_enf);
    b.r1 = bar.r1;
    b.rl = bar.rl;
    b.rh = bar.rh;
    b.b_cof = bar.b_cof;
    b.interc = bar.interc;
    b.p1 = bar.p1;
    // The bounds sit at the fixed ends of the 120-unit bar; only the threshold and the observation
    // get computed positions.
    b.pl = 0;
    b.ph = 120;
    b.p_ob = bar.p_ob;
    intervalText(r.low, r.hi, b.nor_obci, b.comma_in);
    numberText(r.referenceThreshold, b.nor_ad, false, b.comma_in);
    intervalText(r.referenceLow, r.referenceHi, b.nor_adci, b.comma_in);
    widgets::setText(b.id_lab3, thresholdLabel(b.nor_ob, b.nor_obci));
    widgets::setText(b.id_lab4, thresholdLabel(b.nor_ad, b.nor_adci));

    writeSummary(b, sesso);
    // Both flags must be set before the screen closes: from_compute makes the loop in ENF_sub1
    // build it again instead of leaving, and computed makes that build add the classification.
    b.computed = 1;
    b.from_compute = 1;
    widgets::closeAsOk();
}

} // namespace enf
