/* A widget program written against the public header alone: a window with every leaf widget
   kind and a menu. What a person does with it is written to standard output, one line each:
   "pushed: <text of the field>, file: <file of the file entry>", "chosen: Hello",
   "checked: <state>", and "closed" when
   wgfin returns (after OK; the close box ends the program at once). */
#include "kalvot.h"

#include <stdio.h>

static int field = 0;
static int fileField = 0;
static int checkBox = 0;

static void pushed(int id) {
    char text[257], file[257];
    (void)id;
    gwgtxt(field, text);
    gwgfil(fileField, file);
    printf("pushed: %s, file: %s\n", text, file);
    fflush(stdout);
}

static void chosen(int id) {
    (void)id;
    printf("chosen: Hello\n");
    fflush(stdout);
}

static void checked(int id) {
    (void)id;
    printf("checked: %d\n", gwgbut(checkBox));
    fflush(stdout);
}

int main(void) {
    static const unsigned char rgb[4 * 4 * 3] = {
        255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0,
        255, 0, 0, 255, 0, 9, 9, 9, 9,   9, 9, 0,   255, 0, 0, 255, 0, 9, 9, 9, 9,   9, 9};
    swgopt("LABE", "PBAR");
    swgtit("Every widget");
    swgpos(40, 30);
    int main = wgini("HORI");
    int menu = wgpop(main, "Greet");
    int hello = wgapp(menu, "Hello");
    int left = wgbas(main, "VERT");
    int middle = wgbas(main, "VERT");
    int right = wgbas(main, "VERT");
    wglab(left, "Label");
    wgimg(left, "", rgb, 4, 4);
    wgsep(left);
    checkBox = wgbut(left, "Check box", 1);
    int push = wgpbut(left, "Push");
    wgpimg(left, "", rgb, 4, 4);
    wgcmd(left, "Command", "true");
    wgok(left);
    wgquit(left);
    wglis(middle, "one|two|three", 2);
    wgdlis(middle, "small|large", 1);
    wgbox(middle, "left|right", 2);
    field = wgtxt(middle, "text");
    wgltxt(middle, "Name", "Smith", 50);
    fileField = wgfil(middle, "Open", "data.csv", "*.csv");
    int log = wgstxt(right, 2, 5);
    swgtxt(log, "first line");
    swgtxt(log, "second line");
    wgscl(right, "Scale", 0.0f, 10.0f, 2.5f, 1);
    int bar = wgpbar(right, 0.0f, 10.0f, 1.0f);
    wgdraw(right);
    swgcbk(push, pushed);
    swgcbk(hello, chosen);
    swgcbk(checkBox, checked);
    reawgt();
    swgval(bar, 6.0f);
    wgfin();
    printf("closed\n");
    return 0;
}
