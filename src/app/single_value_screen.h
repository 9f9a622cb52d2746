// The "Pointwise adjusting" screen: one observed ENF value with the subject's age and sex in,
// the threshold at that age and sex with its 95% bounds and a classification bar out, and on
// request the value adjusted to the reference age and sex with the threshold there. The
// screen never computes: it shows what cbalvetri holds.
#pragma once

namespace enf {

// Each callback takes the identifier of the firing widget, which it does not use.

// "Single data diagnostics": builds the screen as a nested main widget, runs it, and builds
// it again from cbalvetri whenever a callback asks for it.
void ENF_sub1(int* id);
// A change of the ENF or Age text or a click in the M/F box: the results are cleared and the
// bar returns to its neutral state.
void ENF_sub_CLEAR(int* id);
// "Show Adjusted data" and "Hide Adjusted data": switches the adjusted column.
void ENF_sub_SHOW(int* id);
// "COMPUTE": reads and checks the inputs, runs the reference model, stores the results and
// their texts, writes a summary to the console and asks for the screen to be built again.
void ENF_sub_COMPUTE(int* id);

} // namespace enf
