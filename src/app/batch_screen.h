// The batch screen "Adjust Data from file", opened by the main window's "Multiple data from
// file" button.
#pragma once

namespace enf {

// The callback of "Multiple data from file"; id is the firing widget's and is not used.
void ENF_sub2(int* id);

} // namespace enf
