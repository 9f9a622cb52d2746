// enf: the epidermal nerve fibre density calculator.
#include "io_frame.h"

#include "platform/presenter.h"

#include <cstdio>

int main() {
    // Without a screen no window can be shown, and nobody could close one.
    if (win::presenter().screenSize().cx <= 0) {
        if (const int depth = win::unusedDisplayDepth(); depth > 0)
            std::fprintf(stderr,
                         "enf: needs a true-colour display to show its windows, and this display "
                         "has %d-bit colour\n",
                         depth);
        else
            std::fprintf(stderr,
                         "enf: needs a display to show its windows, and none is available\n");
        return 1;
    }
    enf::runEnfProgram();
}
