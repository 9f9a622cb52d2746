/* Texts in the fonts of the devices. The bitmap fonts (BMPFNT "COMP", "SIMP" and "HELV") draw
   only in graphics windows and image files, so the first plot writes them into a PNG picture
   (kalvot.png, or the next free name when that is taken). The second plot, a PostScript page,
   puts that picture into the page with incfil and writes beside and below its texts in TrueType
   fonts (tffont: font files of the system, found by their file names; the letters are drawn as
   outlines), in standard PostScript fonts (psfont) and in the library's own stroked fonts. */
#define _POSIX_C_SOURCE 200809L /* lstat */
#include <kalvot.h>
#include <stdio.h>
#include <sys/stat.h>

/* The name the next plot in a file of this extension is written to, chosen as the library
   chooses it: kalvot.<extension>, or when anything has that name (a file, a folder, a link, even
   one to a missing file), the first free one of kalvot_1 to kalvot_9, kalvo_10 and so on (a
   numbered name is kept to eight characters before the extension). */
static void nextPlotName(const char* extension, char name[16]) {
    struct stat status;
    snprintf(name, 16, "kalvot.%s", extension);
    for (int n = 1, digits = 1; n < 10000 && lstat(name, &status) == 0; ++n) {
        if (n == 10 || n == 100 || n == 1000) ++digits;
        snprintf(name, 16, "%.*s_%d.%s", 7 - digits, "kalvot", n, extension);
    }
}

int main(void) {
    static const char* const bitmapFonts[] = {"COMP", "SIMP", "HELV"};
    static const char* const bitmapTexts[] = {"COMP: complex", "SIMP: simplex", "HELV: Helvetica"};
    static const char* const trueTypeFonts[] = {"DejaVuSerif.ttf", "DejaVuSans-Bold.ttf",
                                                "LiberationMono-Regular.ttf"};
    static const char* const postScriptFonts[] = {"Times-Roman", "Helvetica-Bold",
                                                  "Courier-Oblique", "Palatino-Italic"};

    char picture[16];
    nextPlotName("png", picture);
    metafl("PNG");
    dorude();
    setvlt("RRAI"); /* the rainbow colours reversed: a white page, black lines */
    height(60);
    for (int i = 0; i < 3; ++i) {
        BMPFNT(bitmapFonts[i]);
        messag(bitmapTexts[i], 200, 280 + 110 * i);
    }
    kalfin();

    metafl("PS");
    dorude();
    incfil(picture);
    height(60);
    messag("Bitmap fonts:", 200, 150);
    messag("TrueType fonts:", 1650, 150);
    messag("PostScript fonts:", 200, 750);
    messag("Stroked fonts:", 1650, 750);
    for (int i = 0; i < 3; ++i) {
        tffont(trueTypeFonts[i]);
        messag(trueTypeFonts[i], 1650, 280 + 110 * i);
    }
    for (int i = 0; i < 4; ++i) {
        psfont(postScriptFonts[i]);
        messag(postScriptFonts[i], 200, 880 + 110 * i);
    }
    kalalf();
    messag("the default font", 1650, 880);
    complx();
    messag("the complex font", 1650, 990);
    kalfin();
    return 0;
}
