// The calculator's main routine and its main window "Age and Sex adjusted Epidermal Nerve
// Fiber Calculator ", with the three buttons that open the single-value, batch and settings
// screens.
#pragma once

#include "kernel/fixed_text.h"

namespace enf {

// Stores the help text, the model constants and the starting values in cbalvetri, builds the
// main window and runs its event loop. Returns when the main window is closed through
// "&OK" of its "&Exit" menu, after closing every file still open; the Quit button, "&Quit"
// and the close box end the process instead.
void mai();

// Sets the main window's Quit button and its three buttons to status ("ACTIVE" or
// "INACTIVE"): a screen makes them inactive while it is open.
void setMainWindowButtons(kalvot::ConstFixedText status);

} // namespace enf
