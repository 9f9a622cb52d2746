// OpenGL on windows: the pixel formats of a window's context, rendering contexts and font
// outlines in display lists. OpenGL's own calls are Mesa's (GL/gl.h, loaded at the first
// pixel-format request); the rendering contexts are Mesa's off-screen renderer drawing into
// pixels of their own, so that OpenGL draws the same with or without a display. A context has
// one colour buffer: a double-buffered format is granted, but back and front are that one
// buffer, and what is drawn shows in the window once glFlush (below) has copied it there.
#pragma once

#include "platform/gdi.h"

#include "platform/gl_calls.h"

namespace win {

struct HGLRC__;
using HGLRC = HGLRC__*;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

inline constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
inline constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
inline constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
inline constexpr BYTE PFD_TYPE_RGBA = 0;
inline constexpr BYTE PFD_MAIN_PLANE = 0;

// The format that suits the request best (1, the one format offered: RGBA with a 16-bit depth
// buffer), 0 when the display offers none (ERROR_INVALID_PIXEL_FORMAT).
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
// Gives the window of a context of GetDC that format, once; false for a context of no window.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor);

// A rendering context for the window of dc, which must have its pixel format; null when the
// renderer cannot make one.
HGLRC wglCreateContext(HDC dc);
// Makes the context current on the calling thread, drawing on dc's window (null: none).
BOOL wglMakeCurrent(HDC dc, HGLRC context);
BOOL wglDeleteContext(HGLRC context);

inline constexpr int WGL_FONT_LINES = 0;
inline constexpr int WGL_FONT_POLYGONS = 1;
struct GLYPHMETRICSFLOAT;
// Display lists listBase ... listBase + count - 1 of the characters first ... first + count - 1
// (Windows ANSI codes) of the font selected into dc, in the current context: each fills the
// glyph's outline (the em is 1.0, the pen at the origin, y up) and moves the pen on by the
// glyph's advance. Curves are cut into short lines; deviation, extrusion (0: flat) and the
// metrics (may be null) are not kept. Only WGL_FONT_POLYGONS is drawn; false for any other
// format or without a face.
BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, float deviation,
                         float extrusion, int format, GLYPHMETRICSFLOAT* metrics);

// glFlush of the current context, after which the window shows what was drawn.
void glFlush();

// Whether the display offers OpenGL pixel formats (on by default; tests take them away).
void setOpenGlAvailable(bool available);

} // namespace win
