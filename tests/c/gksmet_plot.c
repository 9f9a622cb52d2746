/* A plot written by a C program through the public header alone: the GKSMET metafile
   kalvot.met with three colour changes (the test compares it with the expected bytes). */
#include "kalvot.h"

int main(void) {
    metafl("GKSM");
    dorude();
    color("RED");
    setrgb(0.0f, 0.0f, 1.0f);
    color("FORE");
    kalfin();
    return 0;
}
