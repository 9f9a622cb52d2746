// The settings screen "Settings age and sex for adjusting": the reference age and sex to
// which observed values are adjusted, the sex as male, female or a female prevalence.
#pragma once

namespace enf {

// "Settings": builds the screen, runs it, stores the reference read from its fields when it
// is closed with OK, and builds it again with a red line while the prevalence is out of
// range. id is the firing widget's and is not used.
void ENF_sub3(int* id);
// A click in the sex box: the prevalence prompt and field are usable only for the third
// choice. id is not used.
void ENF_sub_31(int* id);

} // namespace enf
