/* The public header compiles as C and its routines link from the shared library. */
#include "kalvot.h"

int main(void) {
    float x[3] = {3.0f, 1.0f, 2.0f};
    float y[3] = {30.0f, 10.0f, 20.0f};
    sortr2(x, y, 3, "A");
    return !(x[0] == 1.0f && x[2] == 3.0f && y[0] == 10.0f && y[2] == 30.0f);
}
