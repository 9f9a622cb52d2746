/*
 * Joins threshold and interval texts into one label and rewrites the open screen's two reference
 * labels; two blank texts give just the "#" signs.
 */
#include "app/single_value_texts.h"

#include "app/widget_calls.h"

namespace enf {

std::string thresholdLabel(kalvot::ConstFixedText threshold, kalvot::ConstFixedText interval) {
    return "# " + std::string(threshold.trimmed()) + std::string(interval.trimmed()) + " #";
}

void setReferenceLabels(const Cbalvetri& b) {
    widgets::setText(b.id_lab1, "Adjusting age: " + std::string(b.lab_ref_age.view()));
    widgets::setText(b.id_lab2, "Adjusting sex: " + std::string(b.lab_ref_sex.view()));
}

} // namespace enf
