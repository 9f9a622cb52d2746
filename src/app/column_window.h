// The column selection window of the batch road: the roles ENF, Age and Sex assigned to
// columns of the chosen file by ticking check buttons, one row per column.
#pragma once

namespace enf {

// Rows of the window are laid out in panels of this many.
inline constexpr int rowsPerPanel = 30;

// Opens the window and runs it until the choice is complete, then the batch computation
// (passing id on); an incomplete choice brings the window back with a red line.
void ENF_sub_22(int* id);
// Every check button's callback: reads the ticks and hides the buttons that the choice rules
// out (a role belongs to one column, a column takes one role). id is not used.
void ENF_sub_22_1(int* id);

} // namespace enf
