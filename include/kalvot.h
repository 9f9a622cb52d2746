/* KALVOT: a scientific plotting library with its own widget toolkit.
   The public C interface. */
#ifndef KALVOT_H
#define KALVOT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Sorts n pairs (x[i], y[i]) by x: option "A" ascending, "D" descending. */
void sortr2(float* x, float* y, int n, const char* option);

/* Widget toolkit. Widget identifiers are positive; creators return -1 on failure.
   Texts are NUL-terminated in the encoding chosen with swgopt(.., "CODI"). */

/* Main widgets, containers and the event loop. */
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

#ifdef __cplusplus
}
#endif

#endif
