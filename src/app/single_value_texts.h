// Texts that the single-value screen and its computation both show.
#pragma once

#include "app/shared_block.h"
#include "kernel/fixed_text.h"

#include <string>

namespace enf {

// A threshold label: "# ", the threshold text and its confidence-interval text, each without
// trailing blanks, and " #".
std::string thresholdLabel(kalvot::ConstFixedText threshold, kalvot::ConstFixedText interval);

// Sets the reference labels of the open screen to "Adjusting age: " and "Adjusting sex: "
// followed by the whole 20-character reference texts.
void setReferenceLabels(const Cbalvetri& b);

} // namespace enf
