#include "app/batch_screen.h"

namespace enf {

// The batch road is not part of the program yet: the button opens nothing.
void ENF_sub2(int* /*id*/) {}

} // namespace enf
