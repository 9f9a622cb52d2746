// The batch screen "Adjust Data from file", opened by the main window's "Multiple data from
// file" button, and its file choice.
#pragma once

#include "kernel/fixed_text.h"

namespace enf {

// Each callback takes the identifier of the firing widget, which it does not use itself.

// "Multiple data from file": builds the screen as a nested main widget and runs it until its
// OK; the main window's buttons are inactive meanwhile.
void ENF_sub2(int* id);
// "Select File": the file dialog, the output name, the header's columns and the decimal
// separator of the data (asked for when the file shows none), then the column selection
// window; passes id on to it.
void ENF_sub_21(int* id);

// Sets the screen's "Select File" and OK buttons to status ("ACTIVE" or "INACTIVE"): a file
// choice makes them inactive until it ends.
void setFileChoiceButtons(kalvot::ConstFixedText status);

} // namespace enf
