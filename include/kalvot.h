/* KALVOT: a scientific plotting library with its own widget toolkit.
   The public C interface.

   Threads: the library keeps one state for the whole process. Call it from one thread at a
   time; two threads that call it at once can crash the program. A plot or a dialog that shows
   windows is begun and ended in one thread, which receives the windows' messages.

   Memory: a routine that cannot have the memory it needs ends early and says so, a plotting
   routine by warning 53 "Not enough memory" naming it, a routine of the widget toolkit by the
   box ">>>> Not enough memory!" captioned with its name; one that returns a value then returns
   its failure value (the widget creators -1). The program goes on. No C++ exception leaves the
   library, except one that a C++ program's own callback throws (a widget's, or a routine given
   to setcbk, piecbk or wincbk): that one reaches the program's catch around the routine that ran
   the callback (wgfin, doevnt, a dialog such as dwglis, kalfin, a map routine), as it was
   thrown. What that routine had open ends first: wgfin closes its main widget, and any nested
   one the callback opened, as sendok would; a dialog's window goes and its owner takes input
   again; an open menu closes; kalfin ends the plot. */
#ifndef KALVOT_H
#define KALVOT_H

#ifdef __cplusplus
extern "C" {
#endif

/* The shared library exports exactly the routines declared between this push and the pop at
   the end: it is compiled with hidden visibility, and these declarations are made visible. */
#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif

/* Sorts n pairs (x[i], y[i]) by x: option "A" ascending, "D" descending. */
void sortr2(float* x, float* y, int n, const char* option);

/* Dates of date axes: day numbers count days from the base date (negative before it).
   incdat gives the day number of a date (day, month 1 to 12, year from 1000), trfdat the
   date of a day number; without a base date both warn and give nothing (incdat 0). nwkday
   gives the weekday of a date, 1 (Monday) to 7 (Sunday); an invalid date gives 0. */
int incdat(int day, int month, int year);
void trfdat(int n, int* day, int* month, int* year);
int nwkday(int day, int month, int year);

/* Splines of curves: the degree (2 to 10; 3 is cubic) and the number of intervals at which
   a spline is drawn (5 to 30000); with a value out of range nothing changes. */
void splmod(int order, int points);

/* Plot control. A plot is bracketed by dorude and kalfin; before dorude, metafl chooses the
   output device by a keyword ("GKSM" the default, "HPGL", "HPA4" to "HPA1", PostScript
   "POST", "PSCL" and "PS", encapsulated PostScript "EPS", "JAVA", graphics windows "XWIN" or
   "XWI1" to "XWI8", one nearly as large as the screen "XWND", OpenGL "GL", ...) and winini sends
   warnings to the warning file "kalvot.err" and the end-of-run summary into a message box.
   Plot files are named kalvot.<extension>; when the name exists, the next free version
   (kalvot_1.met, ...) is written. */
void metafl(const char* keyword);
void dorude(void);
void kalfin(void);
void winini(void);
/* 1: callbacks receive their arguments by value, 0 by reference. */
void qqlang(int value);
/* Clears the page of devices that can (graphics windows, Java). */
void erase(void);
/* Sends pending lines to the device; winupd shows the graphics windows' drawing. */
void sendbf(void);
void winupd(void);
/* Routines of the program that the library calls. setcbk ("MYPR") registers a map projection,
   which receives the addresses of longitude and latitude and replaces them by the projected
   point in plot units (x to the right, y upwards) from the axis system's origin; it may be
   registered before dorude, which forgets it, so register it after dorude. piecbk registers a
   routine for the segments of pie charts, wincbk ("SIZE"; "NOSI" removes it) one that kalfin
   calls with the number, screen position and client size of the graphics window resized last.
   Their arguments come by value, or as addresses after qqlang(0): such a routine takes
   pointers to the same types and is passed with a cast to the type declared here; it is
   called as it was registered. */
void setcbk(void (*routine)(float* x, float* y), const char* keyword);
void piecbk(void (*routine)(int i, float a, float b, int* p4, int* p5, int* p6, int* p7, int* p8,
                            int* p9, int* p10));
void wincbk(void (*routine)(int id, int x, int y, int width, int height), const char* keyword);

/* Colours: a colour table of 256 entries ("RAIN", the default of every plot but PostScript's
   "POST", which starts with "RGRE"; "SMAL", "SPEC", "GREY", "RRAI", "RSPE", "VGA", "TEMP"),
   or one of n entries given as fractions 0 to 1 (given before dorude, it is kept for the
   next plot); the current colour by name ("RED", "GREE", "BLUE", "WHIT", "BLAC", "YELL",
   "ORAN", "CYAN", "MAGE", "FORE", "BACK", "GRAY", "HALF") or by fractions of red, green and
   blue. */
void setvlt(const char* keyword);
void myvlt(const float* red, const float* green, const float* blue, int n);
void color(const char* name);
void setrgb(float red, float green, float blue);

/* Lines in plot units (0.1 mm at the default scale; origin at the top left of the page, y
   downwards). xmove and xdraw take absolute page positions: no origin shift, no dashes;
   line draws between two plot points with the current line style. */
void xmove(float x, float y);
void xdraw(float x, float y);
void line(int x1, int y1, int x2, int y2);
/* The page's frame. */
void pagera(void);

/* Line styles: lintyp 0 to 7, or by name: solid, dot, dash, chndsh (chain dash), chndot (chain
   dot), dashm (medium dash), dotl (long dot), dashl (long dash). myline gives n (1 to 10)
   lengths of dashes and gaps in plot units, each at least 1; one length is a solid line. */
void lintyp(int n);
void solid(void);
void dot(void);
void dash(void);
void chndsh(void);
void chndot(void);
void dashm(void);
void dotl(void);
void dashl(void);
void myline(const int* pattern, int n);
/* Line width in plot units (1 to 32000); the miter limit of wide lines' corners: the largest
   ratio of miter length to line width drawn as a sharp corner (at least 1). */
void linwid(int width);
void lnmlt(float limit);

/* A 2-D axis system, between graf and endgrf: the x axis from xa to xe, labelled from xor in
   steps of xstp, the y axis likewise; each axis carries ticks (a major tick at every label,
   one minor tick between) and number labels with one decimal. It is two thirds of the page
   wide and high, centred across the page with its lower edge 300 plot units above the bottom.
   Equal ends or a zero step refuse it, and so do values that are not finite numbers and a
   step so small that labels or ticks would stand closer than one plot unit; a step against
   the direction of the axis or a first label outside it is reported. endgrf ends it. */
void graf(float xa, float xe, float xor_, float xstp, float ya, float ye, float yor, float ystp);
void endgrf(void);
/* The projection of map axis systems (level 1): "CYLI" (equirectangular, also "EXAC", "CORR",
   "UTM", "OBLI"), "MERC" (Mercator), "EQUA" (cylindrical equal-area), "MOLL" (Mollweide),
   "AITO" (Aitoff), "HAMM" (Hammer), "WINK" (Winkel's tripel), "SANS" (sinusoidal), "ELLI",
   "CONF" (conformal conic), "ALBE" (Albers' equal-area conic), "POLY", "CONI" (equidistant
   conic), "GNOM" (gnomonic), "ORTH" (orthographic), "STER" (stereographic), "AZIM"
   (equidistant azimuthal), "LAMB" (Lambert's equal-area azimuthal), or "MYPR", the program's
   projection registered with setcbk. An unknown keyword is reported and changes nothing. */
void projct(const char* keyword);
/* A map axis system (level 1): longitudes xa to xe and latitudes ya to ye in degrees,
   labelled from xor and yor in steps of xstp and ystp, for the projection chosen with projct.
   The map is scaled to fit the axis lengths; its axes carry ticks and labels where meridians
   and parallels cross the frame, and pseudo-cylindrical and hemisphere maps are drawn with
   their curved outline instead of axes. A range the projection cannot show is refused with a
   warning and leaves the plot at level 1: a begin not below its end, latitudes beyond the
   poles (Mercator beyond 85), conical ranges across the equator, and the limits of each group
   of projections. curvmp draws map curves in it. */
void grafmp(float xa, float xe, float xor_, float xstp, float ya, float ye, float yor, float ystp);
/* One longitude axis of a map (level 2 or 3) from a to e, labelled from or in steps of step,
   with ticks and labels where the meridians cross the horizontal line at plot height y; side
   0 puts labels below, 1 above. yaxmap: one latitude axis at plot position x, labels left
   with side 1, right with side 0. */
void xaxmap(float a, float e, float or_, float step, const char* name, int side, int y);
void yaxmap(float a, float e, float or_, float step, const char* name, int side, int x);
/* A map curve of n points (longitudes xs, latitudes ys, degrees) on a map axis system, cut
   into steps of about a degree along the projection, in the current colour, line style and
   width, with the curve's symbols; azimuthal maps clip it at the map's rim. A point that is
   not a finite number lifts the pen: the line starts again at the next point. */
void curvmp(const float* xs, const float* ys, int n);
/* A 3-D axis system: the x, y and z axes scaled as in graf (begin, end, first label, step),
   a box of equal edges seen from the front right above, drawn in perspective within the axis
   lengths of x and y, with the axes in the back planes of the box. Refused, as graf refuses,
   for equal ends, a zero step, values that are not finite numbers and a step so small that
   labels or ticks would stand closer than one plot unit. endgrf ends it. */
void graf3d(float xa, float xe, float xor_, float xstep, float ya, float ye, float yor,
            float ystep, float za, float ze, float zor, float zstep);
/* A plane in space in the 3-D axis system: three points in box coordinates (the box is
   centred at the origin, 2 long on each edge) give the lower left, lower right and upper right
   corner of the 2-D axis area, onto which graf, curve, texts and the other 2-D output are
   drawn until grffin. grffin returns to the 3-D axis system. */
void grfini(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
            float z3);
void grffin(void);
/* Delaunay triangulation of n scattered points (x[i], y[i]) over their convex hull; i1, i2 and
   i3 must hold nmax values, and nmax must be at least 2n + 1. Returns the number of triangles
   (i1[k], i2[k], i3[k]) of 1-based point numbers, counter-clockwise; repeated points count
   once, and points all on one line give none, without a warning. Every orientation and circle
   question is decided exactly, at any scale, and the time grows as n log n for every set of
   points. 0 after a warning: n < 1, a point that is not a finite number, a null array (x or y
   from n = 1 on, i1, i2 or i3 from n = 3 on) or nmax too small (2), no memory (53), too many
   edges (121). */
int triang(float* x, float* y, int n, int* i1, int* i2, int* i3, int nmax);
/* The z-buffer of 3-D surfaces: between zbfini and zbffin surfaces, lines and points of the
   3-D axis system are drawn with a depth per pixel into the page of a screen or an image file,
   or into a raster of a PostScript or PDF page that zbffin writes into the file as an image
   (its white left out), so that what lies in front hides what lies behind. zbfini returns 0 when the z-buffer runs,
   else 1 after a warning: a device without pixels of its page (40), the z-buffer already
   running (120), no memory for its page (53). zbffin warns 115 when it does not run; kalfin
   ends a z-buffer left running. */
int zbfini(void);
void zbffin(void);
/* Ends PLY output: writes the surfaces collected since it was switched on to an ASCII PLY file
   of the name (at most 256 characters; an existing file is handled as for plot files) with the
   object's name (at most 80 characters) in its header: one vertex list with red, green and blue
   bytes, equal vertices once, and a face per polygon. Warning 191 when PLY output is not on. */
void plyfin(const char* file, const char* object);

/* Lighting of shaded 3-D surfaces (levels 1 to 3). light "ON" or "OFF" switches the lighting
   model on for the surfaces drawn after it. litmod switches light n (1 to 8) "ON" or "OFF";
   light 1 is on at the start of a plot. litpos places light n: "ABS" in box coordinates (the
   box is centred at the origin), "USER" in user values of the 3-D axis system, "ANGL" by two
   angles in degrees and a distance from the box centre; at the start every light is at box
   point (4, -5, 4). litopt sets light n's "AMBI", "DIFF" or "SPEC" intensity (all three
   colours) or its constant, linear or quadratic attenuation ("CONS", "LINE", "QUAD"; a constant
   of 0 stands for a very small one); litop3 sets the intensity per colour. matopt sets the
   ambient, diffuse or specular reflectance of the front side's material (all three colours) or
   its specular exponent ("EXPO"); matop3 sets a reflectance per colour. A light number outside
   1 to 8, an unknown keyword or a negative value is refused with a warning. */
void light(const char* keyword);
void litmod(int id, const char* keyword);
void litpos(int id, float x, float y, float z, const char* keyword);
void litopt(int id, float value, const char* keyword);
void litop3(int id, float red, float green, float blue, const char* keyword);
void matopt(float value, const char* keyword);
void matop3(float red, float green, float blue, const char* keyword);

/* Pixel access to the picture being drawn (levels 1 to 3). imgini opens it and imgfin closes it:
   on graphics windows a copy of the window's pixels, on the image formats their raster, and on
   PostScript and PDF files a raster of the page that imgfin writes into the file as an image.
   Pixels count from the top left. wpixel writes one pixel in a colour index (or a colour
   value), rpixel reads one; wpixls and rpixls a rectangle of w x h pixels, wpxrow and rpxrow a
   row of n pixels, as one colour index a pixel (bytes, row by row). Writes are cut at the edges;
   a read outside the page warns (58) and reads nothing. Without imgini they warn (55). */
void imgini(void);
void imgfin(void);
void wpixel(int x, int y, int colour);
void rpixel(int x, int y, int* value);
void wpixls(const unsigned char* array, int x, int y, int w, int h);
void rpixls(unsigned char* array, int x, int y, int w, int h);
void wpxrow(const unsigned char* array, int x, int y, int n);
void rpxrow(unsigned char* array, int x, int y, int n);
/* The pixels of the graphics window or image raster written to (rimage) or read back from
   (wimage) a bitmap dump file; not on the vector formats (40). */
void rimage(const char* file);
void wimage(const char* file);
/* Loads a BMP, GIF, PNG or TIFF file into array (n elements of 16 bits): mode 0 three planes
   of width x height values (red, then green, then blue), mode 1, 2 or 3 the red, green or blue
   plane alone, mode -1 the red, green, blue bytes of each pixel packed into the array. n = 0
   (the array may then be null) returns the count needed, or 0 with the load's warning for a
   file the load refuses. Returns the count stored, 0 after a warning. */
int ldimg(const char* file, short* array, int n, int mode);
/* Draws an image file on the current map: the centre of pixel column i and row j lies at
   longitude c + a i + b j and latitude f + d i + e j (degrees). */
void mapimg(const char* file, float a, float d, float b, float e, float c, float f);
/* Draws a TIFF file written by the TIFF device back into the picture (levels 1 to 3) on the
   devices with pixels: graphics windows ("XWIN", "XWI1" to "XWI8", "XWND", "CONS"), OpenGL
   ("GL"), PostScript and PDF files ("POST", "PSCL", "EPS", "PS", "PDF": into a raster of the
   page, written into the file as an image) and the image formats ("TIFF", "IMAG", "VIRT",
   "PNG", "PPM", "BMP", "GIF"); any other device warns (40). A palette file's colour map becomes
   the colour table. wtiff opens image mode itself and closes it again: called between imgini
   and imgfin it warns (54) and draws nothing (a colour map is taken all the same). Warnings 36
   (cannot be read), 53 (no memory, or a page of more than 2^26 pixels), 56 (not a file of the
   TIFF device). */
void wtiff(const char* file);

/* A curve of n points (x[i], y[i]) in user values of the axis system, drawn as a line in the
   current colour, line style and width and clipped to the axis system; n must be at least 2.
   Points outside the axis scaling are listed with the warnings, one line each. A point that
   is not a number draws no line to or from it, leaving a gap. */
void curve(const float* x, const float* y, int n);
/* Width of bars (bar curves): above 0 a fraction of the spacing of the first two x values
   (0.75 at the start of each plot), 0 or below an absolute width in plot units. */
void barwth(float width);

/* Texts. messag draws a text with its upper-left corner at (x, y) in plot units; x = y = 999
   continues after the previous text. nlmess gives a text's length in plot units. height
   sets the character height (1 to 10000 plot units), angle the text angle in degrees
   (counter-clockwise), hname the height of axis names. A text is bytes: ASCII, and the
   library's own codes 127 to 187 for accented Latin letters (127 to 133 are Ä Ö Ü ä ö ü ß);
   the default font draws the codes up to 163, the complex font all of them. */
void messag(const char* text, int x, int y);
int nlmess(const char* text);
void height(int n);
void angle(int n);
void hname(int n);
/* The stroked fonts: kalalf the default font, which every plot starts with, and complx the
   complex font, a serif font. */
void kalalf(void);
void complx(void);
/* A font of the window system for the texts of graphics windows ("Arial", "Courier New",
   "Times New Roman"; "Bold" and "Italic" in the name choose those styles); the complex font
   draws what it lacks. */
void winfnt(const char* name);
/* A TrueType font file for the texts that follow, found by its name as given, then among the
   system's fonts by file name, then in the "fonts" folder of the directory in the environment
   variable KALVOT (else the program's directory, else the installation directory). */
void tffont(const char* name);
/* One of the 35 standard PostScript fonts ("Times-Roman", "Helvetica-Bold", "Courier", "Symbol",
   case does not matter) for the texts of PostScript, PDF, SVG and IPE output (IPE: the four
   Times fonts); the complex font draws what it lacks. */
void psfont(const char* name);
/* X11 fonts are not available: warning 154. */
void X11FNT(const char* name, const char* name2);
/* A bitmap font ("COMP", "SIMP" or "HELV") for the texts of graphics windows and raster image
   output, in the size nearest the character height. */
void BMPFNT(const char* family);

/* A filled area: the polygon of n points (at least 3) in plot units, its outline stroked, filled
   with the current shading pattern (none at the start of a plot) in the current colour. */
void areaf(const int* nx, const int* ny, int n);

/* Shielding: lines drawn later stop at the border of shielded regions. shlrec shields the
   rectangle of nw x nh plot units with its upper-left corner at (nx, ny), shlrct the same
   rectangle turned by angle degrees (counter-clockwise) about that corner; both draw the frame
   of the axis systems around it first. shlres removes the last n of these regions. shield
   switches the shielding of texts ("MESS"), symbols ("SYMB"), bars ("BARS"), pies ("PIE") and
   legends ("LEGE") on ("ON") or off ("OFF"), makes their regions effective ("VIS") or not
   ("NOVI"), deletes them ("DELE"), or switches the class off and deletes them ("RESE"). */
void shield(const char* shieldClass, const char* mode);
void shlrec(int nx, int ny, int nw, int nh);
void shlrct(int nx, int ny, int nw, int nh, float angle);
void shlres(int n);

/* Puts a file into the plot (levels 1 to 3): a GKSMET or CGM metafile that the library wrote is
   drawn again, scaled into the page or the include window; a BMP, GIF, PNG or TIFF image is
   placed there on screens, PostScript, PDF and the image devices. The frame thickness of the
   axis systems draws a frame round it. */
void incfil(const char* name);

/* Widget toolkit. Widget identifiers are positive; creators return -1 on failure.
   Texts are NUL-terminated in the encoding chosen with swgopt(.., "CODI"). */

/* Main widgets, containers and the event loop. wgini opens a main widget and wgbas a container
   in it, whose children are laid out by the keyword: "VERT" one below another, "HORI" side by
   side, "FORM" each where swgpos/swgsiz/swgwin put it (the first four letters count, in either
   case); another keyword gives -1. wgfin shows the main widget and runs its loop until it is
   closed; main widgets nest, a callback opening the next, at most 8 deep. */
int wgini(const char* layout);
int wgbas(int parent, const char* layout);
void wgfin(void);
void reawgt(void);
void doevnt(void);
void sendok(void);

/* Labels, images and separators. */
int wglab(int parent, const char* text);
int wgicon(int parent, const char* text, int width, int height, const char* file);
int wgimg(int parent, const char* text, const unsigned char* rgb, int width, int height);
int wgsep(int parent);

/* Buttons, menus and file entries. */
int wgbut(int parent, const char* label, int state);
int wgok(int parent);
int wgquit(int parent);
int wgpbut(int parent, const char* label);
int wgpicon(int parent, const char* tooltip, int width, int height, const char* file);
int wgpimg(int parent, const char* tooltip, const unsigned char* rgb, int width, int height);
int wgcmd(int parent, const char* label, const char* command);
int wgpop(int parent, const char* label);
int wgpopb(int parent, const unsigned char* rgb, int width, int height);
int wgapp(int parent, const char* label);
int wgappb(int parent, const unsigned char* rgb, int width, int height);
/* Returns the file name field's identifier; the menu entry's is one less. */
int wgfil(int parent, const char* label, const char* file, const char* mask);

/* Lists, boxes, text fields, scales, progress bars and draw widgets. List strings hold
   their items separated by the list separator (default '|'); selections count from 1. */
int wglis(int parent, const char* list, int selected);
int wgdlis(int parent, const char* list, int selected);
/* Returns the first radio button's identifier; the others follow it. */
int wgbox(int parent, const char* list, int selected);
int wgtxt(int parent, const char* text);
int wgltxt(int parent, const char* label, const char* text, int percentage);
int wgstxt(int parent, int linesShown, int maximumLines);
/* Returns the scale's identifier; its title label's is one less, its value label's one more. */
int wgscl(int parent, const char* label, float minimum, float maximum, float value, int decimals);
int wgpbar(int parent, float minimum, float maximum, float step);
int wgdraw(int parent);

/* Tables: a grid of rows x columns cells of text, with the header row and column, grid
   lines, frame, editing and scrolling chosen before with swgopt "HEAD", "BORD", "FRAM",
   "EDIT", "VERI", swgtyp "TAB", swgjus "TABL", swgiop "TABL" and swgray "TABL". Header
   cells are row 0 and column 0; a row or column of -1 in a setter selects all of them.
   swgcb2 gives the callback that gets the row and column of a cell the user changed. */
int wgtbl(int parent, int rows, int columns);
/* Keywords "VALU" (the text), "EDIT" ("ON", "OFF"), "ALIG" ("LEFT", "CENT", "RIGH") and
   "VERI" (a verify mask of swgopt "VERI"). */
void swgtbs(int id, const char* value, int row, int column, const char* keyword);
/* Keyword "VALU"; decimals -1 writes no decimal point, -2 as many as the value needs. */
void swgtbf(int id, float value, int decimals, int row, int column, const char* keyword);
/* Keywords "VALU", "BACK" and "FORE" (a colour red + 256 * green + 65536 * blue of bytes),
   and "SYST" (the system colours again). */
void swgtbi(int id, int value, int row, int column, const char* keyword);
/* n values into data row index ("ROW"), data column index ("COLU"), or all data cells row
   by row ("RTAB") or column by column ("CTAB"). */
void swgtbl(int id, const float* values, int n, int decimals, int index, const char* keyword);
/* A data cell's text, into a buffer of at least 81 bytes; its integer and its number. */
void gwgtbs(int id, int row, int column, char* text);
int gwgtbi(int id, int row, int column);
float gwgtbf(int id, int row, int column);
/* The numbers of cells as swgtbl addresses them; a cell without a number leaves its value. */
void gwgtbl(int id, float* values, int n, int index, const char* keyword);

/* What a widget holds. Texts are copied into buffers of at least 257 bytes. */
int gwgxid(int id);
int gwgatt(int id, const char* keyword);
int gwgbut(int id);
int gwglis(int id);
int gwgbox(int id);
/* A negative draw widget identifier reads its vertical scroll bar. */
float gwgscl(int id);
void gwgsiz(int id, int* width, int* height);
int gwgint(int id);
float gwgflt(int id);
void gwgtxt(int id, char* text);
void gwgfil(int id, char* file);

/* Changing a widget. Callbacks receive the widget's identifier (by reference once the
   by-reference entries are in use). */
void swgcbk(int id, void (*callback)(int id));
void swgcb(int id, void (*callback)(int id, void* data), void* data);
void swgcb2(int id, void (*callback)(int id, int row, int column));
void swgcb3(int id, void (*callback)(int id, int step));
void swgbut(int id, int value);
void swgfoc(int id);
void swglis(int id, int item);
void swgbox(int id, int item);
/* A negative draw widget identifier moves its vertical scroll bar. */
void swgscl(int id, float value);
void swgval(int id, float value);
void swgint(int id, int value);
void swgflt(int id, float value, int decimals);
void swgtxt(int id, const char* text);
void swgfil(int id, const char* file);
void swgbgd(int id, float red, float green, float blue);
void swgfgd(int id, float red, float green, float blue);
void swgatt(int id, const char* value, const char* attribute);

/* List strings. itmstr returns item n (from 1) in a new string that the caller frees with
   free(). itmcnt returns the number of items: the separators plus 1, so an empty list has
   one. itmcat appends the item without its trailing blanks to the list held in a buffer of
   size bytes: the list loses its trailing blanks and, unless that leaves it empty, gets a
   separator before the item. A refusal shows the toolkit's error box, captioned with the
   routine's name, and the routine returns once the box is answered (without a display the
   box cannot show: the process ends with the one-line message on stderr and status 1): a
   null list gets "Not allowed parameter" from all three (itmstr returns NULL, itmcnt -1,
   itmcat changes nothing); itmstr with an n below 1 or above the number of items "Not
   allowed index" (NULL); itmcat "Not enough space in string" when the joined list and its
   terminating zero would not fit the buffer, and the list stays as it was. itmstr and itmcnt
   also refuse a list that the chosen encoding cannot read ("Syntax error in UTF string") and
   a lack of memory ("Not enough memory"), with NULL and -1. */
char* itmstr(const char* list, int n);
int itmcnt(const char* list);
void itmcat(char* list, const char* item, int size);

/* Options for what is created next. */
void swghlp(const char* text);
void swgpos(int x, int y);
void swgsiz(int width, int height);
void swgwin(int x, int y, int width, int height);
void swgoff(int value, int n);
void swgmrg(int value, const char* keyword);
void swgtit(const char* title);
void swgfnt(const char* name, int size);
void swgwth(int width);
void swgspc(float horizontal, float vertical);
void swgstp(float step);
void swgdrw(float factor);
void swgray(const float* values, int n, const char* keyword);
void swgclr(float red, float green, float blue, const char* keyword);
void swgpop(const char* keyword);
void swgmod(const char* keyword);
void swgtyp(const char* type, const char* kind);
void swgjus(const char* justification, const char* kind);
void swgopt(const char* value, const char* option);
void swgiop(int value, const char* keyword);
void swgmix(const char* text, const char* keyword);

/* Dialogs: each runs to its answer inside the call. In texts the list separator starts a
   new line. Texts returned are new strings that the caller releases with free(). */
void dwgmsg(const char* text);
void msgbox(const char* text);
/* 1 for Yes, 0 for No; defaultAnswer 0 makes No the default button. */
int dwgbut(const char* text, int defaultAnswer);
/* 1 when the last list, text or file dialog was cancelled, 0 after OK. */
int dwgerr(void);
/* The element chosen (1-based), or selected when cancelled. */
int dwglis(const char* prompt, const char* list, int selected);
/* The text typed, or defaultText when cancelled. */
char* dwgtxt(const char* prompt, const char* defaultText);
/* The file chosen in the Open (or Save) dialog, or file when cancelled. */
char* dwgfil(const char* title, const char* file, const char* mask);

/* By-reference entries: the routines above for callers that pass every argument by
   reference and keep their texts in fixed-length fields padded with blanks. The length of
   each text field follows the visible arguments by value, in the order of the texts. Texts
   longer than the routine takes are cut (keywords after 4 characters, labels, titles of
   dialogs and file masks after 80, the title of main widgets after 132, other texts after
   256); a result is stored through the last argument, and a text result is copied back
   padded with blanks. After WGINI every callback receives the addresses of its integers. */
void SWGCLR(const float* red, const float* green, const float* blue, const char* keyword,
            int keywordLength);
void SWGTIT(const char* title, int titleLength);
void SWGWIN(const int* x, const int* y, const int* width, const int* height);
void WGINI(const char* layout, int* id, int layoutLength);
void SWGFNT(const char* name, const int* size, int nameLength);
void WGLAB(const int* parent, const char* label, int* id, int labelLength);
void SWGHLP(const char* text, int textLength);
void SWGJUS(const char* justification, const char* kind, int justificationLength, int kindLength);
void WGPBUT(const int* parent, const char* label, int* id, int labelLength);
void SWGCBK(const int* id, void (*callback)(int* id));
void WGQUIT(const int* parent, int* id);
void WGFIN(void);
void SWGATT(const int* id, const char* value, const char* attribute, int valueLength,
            int attributeLength);
void SWGSPC(const float* horizontal, const float* vertical);
void SWGTYP(const char* type, const char* kind, int typeLength, int kindLength);
void SWGOPT(const char* value, const char* option, int valueLength, int optionLength);
void WGTXT(const int* parent, const char* text, int* id, int textLength);
void WGBOX(const int* parent, const char* list, const int* selected, int* id, int listLength);
void WGOK(const int* parent, int* id);
void GWGTXT(const int* id, char* text, int textLength);
void GWGBOX(const int* id, int* selected);
void DWGMSG(const char* message, int messageLength);
void SWGTXT(const int* id, const char* text, int textLength);
void SENDOK(void);
void DWGFIL(const char* title, char* file, const char* mask, int titleLength, int fileLength,
            int maskLength);
void WGBAS(const int* parent, const char* layout, int* id, int layoutLength);
void WGBUT(const int* parent, const char* label, const int* state, int* id, int labelLength);
void GWGBUT(const int* id, int* state);

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#ifdef __cplusplus
}
#endif

#endif
