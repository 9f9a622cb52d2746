// OpenGL, GLU and Mesa's off-screen renderer, loaded when the first OpenGL window asks for a
// pixel format: a program that opens no OpenGL window never maps them (Mesa's renderer brings
// its compiler along, tens of megabytes and milliseconds at every start).
#pragma once

#include "platform/shared_objects.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/osmesa.h>

// Every entry point the library calls, by its own name.
#define KALVOT_GL_ENTRY_POINTS(X)                                                                  \
    X(OSMesaCreateContextExt)                                                                      \
    X(OSMesaDestroyContext)                                                                        \
    X(OSMesaMakeCurrent)                                                                           \
    X(OSMesaPixelStore)                                                                            \
    X(glBegin)                                                                                     \
    X(glBlendFunc)                                                                                 \
    X(glCallLists)                                                                                 \
    X(glClear)                                                                                     \
    X(glClearColor)                                                                                \
    X(glColor3f)                                                                                   \
    X(glColor4f)                                                                                   \
    X(glCopyPixels)                                                                                \
    X(glDeleteLists)                                                                               \
    X(glDepthFunc)                                                                                 \
    X(glDisable)                                                                                   \
    X(glDrawBuffer)                                                                                \
    X(glDrawPixels)                                                                                \
    X(glEnable)                                                                                    \
    X(glEnd)                                                                                       \
    X(glEndList)                                                                                   \
    X(glFinish)                                                                                    \
    X(glGenLists)                                                                                  \
    X(glGetString)                                                                                 \
    X(glLineWidth)                                                                                 \
    X(glListBase)                                                                                  \
    X(glLoadIdentity)                                                                              \
    X(glMatrixMode)                                                                                \
    X(glNewList)                                                                                   \
    X(glOrtho)                                                                                     \
    X(glPixelStorei)                                                                               \
    X(glPopAttrib)                                                                                 \
    X(glPopMatrix)                                                                                 \
    X(glPushAttrib)                                                                                \
    X(glPushMatrix)                                                                                \
    X(glRasterPos2i)                                                                               \
    X(glReadBuffer)                                                                                \
    X(glReadPixels)                                                                                \
    X(glRotatef)                                                                                   \
    X(glScaled)                                                                                    \
    X(glScalef)                                                                                    \
    X(glScissor)                                                                                   \
    X(glTranslated)                                                                                \
    X(glTranslatef)                                                                                \
    X(glVertex2f)                                                                                  \
    X(glVertex2i)                                                                                  \
    X(glVertex3f)                                                                                  \
    X(glVertex3dv)                                                                                 \
    X(glViewport)                                                                                  \
    X(gluDeleteTess)                                                                               \
    X(gluNewTess)                                                                                  \
    X(gluTessBeginContour)                                                                         \
    X(gluTessBeginPolygon)                                                                         \
    X(gluTessCallback)                                                                             \
    X(gluTessEndContour)                                                                           \
    X(gluTessEndPolygon)                                                                           \
    X(gluTessNormal)                                                                               \
    X(gluTessProperty)                                                                             \
    X(gluTessVertex)

namespace win {

// The same list gives the members here, the do-nothing values set in gl_library.cpp and the names
// handed to the loader, so one new line in KALVOT_GL_ENTRY_POINTS extends them together.
// loadGlLibrary runs the loading once and publishes the table's address through an atomic with
// release order; glLibrary reads it with acquire order, so a thread that sees the pointer also
// sees the filled members, without a lock. Ask glLibrary again for each use: a reference taken
// before loading keeps pointing at the idle table, and calls through it still do nothing once the
// libraries are there.
struct GlLibrary {
    // Each listed name becomes a member with an underscore after it: glClear is reached as
    // glClear_. A name must be declared at global scope by the GL, GLU or OSMesa headers, because
    // the idle table takes its type from the address of that function. Idle matches plain function
    // pointers with a fixed parameter list, so a variadic entry point in the list would not
    // compile. In the idle table a result is the zero of its type: glGenLists_ gives 0, while
    // glGetString_, gluNewTess_ and OSMesaCreateContextExt_ give null, which callers have to
    // expect as an ordinary answer.
    KALVOT_GL_ENTRY_POINTS(KALVOT_ENTRY_POINTER)
};

// The entry points, loaded at the first call; null when the libraries or one of the entry
// points cannot be had (then no pixel format is offered).
const GlLibrary* loadGlLibrary();
// The loaded entry points; before they are loaded, or when they cannot be, entry points that
// do nothing and give 0, as OpenGL does without a current context.
const GlLibrary& glLibrary();

} // namespace win
