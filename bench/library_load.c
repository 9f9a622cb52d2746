/* A program on kalvot.h that loads the shared library and calls nothing: its whole-process
 * time is what loading the library costs a program (bench/startup.py). */
#include "kalvot.h"

int main(int argc, char** argv) {
    (void)argv;
    /* Never true: a reference that keeps the library among the program's needed ones. */
    if (argc > 1000) kalfin();
    return 0;
}
