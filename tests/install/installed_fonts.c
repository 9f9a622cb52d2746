/* A PNG plot with text in fonts that the program finds only in the installation's "fonts"
   folder: the bitmap font HELV, then the TrueType font InstalledSans.ttf, which the installation
   check puts there. Each font that cannot be found is reported by a warning. */
#include <kalvot.h>

int main(void) {
    metafl("PNG");
    dorude();
    height(40);
    BMPFNT("HELV");
    messag("Helvetica from the fonts folder", 200, 200);
    tffont("InstalledSans.ttf");
    messag("TrueType from the fonts folder", 200, 400);
    kalfin();
    return 0;
}
