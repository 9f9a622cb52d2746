// Rendering contexts of Mesa's off-screen renderer on the client pixels of windows, their
// pixel formats, and font outlines tessellated into display lists.
#include "platform/opengl.h"

#include "platform/gdi_internal.h"
#include "platform/paint.h"
#include "platform/presenter.h"
#include "platform/threads.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>

// A context renders into pixels of its own, the size of its window's client area when it was
// made current: what the window shows is copied from them at each flush, so a window resized
// or covered shows its page again at the next repaint.
struct win::HGLRC__ {
    OSMesaContext mesa = nullptr;
    HWND window = nullptr; // the window it drew on last
    Surface pixels;
};

namespace win {

namespace {

std::atomic<bool> formatsOffered{true};

constexpr int theFormat = 1;

struct Contexts {
    std::mutex mutex;
    std::map<HWND, int> formats;
    std::set<HGLRC> live;
};

Contexts& contexts() {
    static Contexts* instance = new Contexts;
    return *instance;
}

thread_local HGLRC current = nullptr;

bool isLive(HGLRC context) {
    Contexts& c = contexts();
    std::lock_guard lock(c.mutex);
    return c.live.count(context) != 0;
}

// Copies the top-left part that two pixel areas share.
void copyShared(const Surface& from, Surface& to) {
    const int width = std::min(from.width, to.width);
    for (int y = 0; y < std::min(from.height, to.height); ++y)
        std::copy_n(from.row(y), width, to.row(y));
}

// Binds the context to its pixels, made anew from what the window shows when its client area
// has another size: rows from the top, 4 bytes each in the surfaces' order blue, green, red, x.
bool bind(HGLRC context) {
    const Surface* surface = windowSurface(context->window);
    if (surface == nullptr || surface->width <= 0 || surface->height <= 0) return false;
    Surface& pixels = context->pixels;
    if (pixels.width != surface->width || pixels.height != surface->height) {
        pixels = Surface(surface->width, surface->height, 0);
        copyShared(*surface, pixels);
    }
    if (!OSMesaMakeCurrent(context->mesa, pixels.pixels.data(), GL_UNSIGNED_BYTE, pixels.width,
                           pixels.height))
        return false;
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    return true;
}

void unbind() {
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    current = nullptr;
}

// The tessellator's output goes straight into the display list being compiled; points it
// makes where contours cross live until the glyph is done.
struct Tessellation {
    std::deque<std::array<GLdouble, 3>> made;
};

void GLAPIENTRY tessBegin(GLenum type) {
    glBegin(type);
}
void GLAPIENTRY tessVertex(void* vertex) {
    glVertex3dv(static_cast<const GLdouble*>(vertex));
}
void GLAPIENTRY tessEnd() {
    glEnd();
}
void GLAPIENTRY tessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* t = static_cast<Tessellation*>(data);
    t->made.push_back({coords[0], coords[1], coords[2]});
    *out = t->made.back().data();
}

void fillOutline(GLUtesselator* tess, const font::GlyphOutline& outline) {
    std::vector<std::array<GLdouble, 3>> points;
    size_t total = 0;
    for (const auto& contour : outline.contours) total += contour.size();
    points.reserve(total);
    Tessellation made;
    gluTessBeginPolygon(tess, &made);
    for (const auto& contour : outline.contours) {
        if (contour.size() < 3) continue;
        gluTessBeginContour(tess);
        for (const auto& p : contour) {
            points.push_back({p.x, p.y, 0.0});
            gluTessVertex(tess, points.back().data(), points.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

} // namespace

namespace detail {

void openGlSurfaceGone(HWND hwnd) {
    if (current != nullptr && current->window == hwnd) unbind();
    Contexts& c = contexts();
    std::lock_guard lock(c.mutex);
    c.formats.erase(hwnd);
}

} // namespace detail

void setOpenGlAvailable(bool available) {
    formatsOffered = available;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    if (!formatsOffered || loadGlLibrary() == nullptr || gdi::liveDc(dc) == nullptr ||
        descriptor == nullptr || (descriptor->dwFlags & PFD_SUPPORT_OPENGL) == 0) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    return theFormat;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    HWND hwnd = WindowFromDC(dc);
    Contexts& c = contexts();
    std::lock_guard lock(c.mutex);
    auto it = c.formats.find(hwnd);
    if (!formatsOffered || loadGlLibrary() == nullptr || hwnd == nullptr || format != theFormat ||
        (it != c.formats.end() && it->second != format)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    c.formats[hwnd] = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC dc) {
    HWND hwnd = WindowFromDC(dc);
    Contexts& c = contexts();
    {
        std::lock_guard lock(c.mutex);
        if (hwnd == nullptr || c.formats.count(hwnd) == 0) {
            SetLastError(ERROR_INVALID_PIXEL_FORMAT);
            return nullptr;
        }
    }
    OSMesaContext mesa = OSMesaCreateContextExt(OSMESA_BGRA, 16, 0, 0, nullptr);
    if (mesa == nullptr) return nullptr;
    auto* context = new HGLRC__;
    context->mesa = mesa;
    context->window = hwnd;
    std::lock_guard lock(c.mutex);
    c.live.insert(context);
    return context;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    if (context == nullptr) {
        if (current != nullptr) unbind();
        return TRUE;
    }
    HWND hwnd = WindowFromDC(dc);
    if (!isLive(context) || hwnd == nullptr) return FALSE;
    context->window = hwnd;
    if (!bind(context)) {
        unbind();
        return FALSE;
    }
    current = context;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context) {
    Contexts& c = contexts();
    {
        std::lock_guard lock(c.mutex);
        if (c.live.erase(context) == 0) return FALSE;
    }
    if (current == context) unbind();
    OSMesaDestroyContext(context->mesa);
    delete context;
    return TRUE;
}

BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, float, float, int format,
                         GLYPHMETRICSFLOAT*) {
    HDC live = gdi::liveDc(dc);
    if (live == nullptr || current == nullptr || format != WGL_FONT_POLYGONS) return FALSE;
    const std::shared_ptr<font::FontFace> face = gdi::fontOf(live)->face();
    if (!face) return FALSE;
    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr) return FALSE;
    using Callback = void(GLAPIENTRY*)();
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<Callback>(tessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<Callback>(tessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<Callback>(tessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(tessCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    for (DWORD i = 0; i < count; ++i) {
        const DWORD code = first + i;
        const font::GlyphOutline outline =
            code < 256 ? face->outline(gdi::ansiCharacter(static_cast<unsigned char>(code)))
                       : font::GlyphOutline{};
        glNewList(listBase + i, GL_COMPILE);
        fillOutline(tess, outline);
        glTranslated(outline.advance, 0.0, 0.0);
        glEndList();
    }
    gluDeleteTess(tess);
    return TRUE;
}

void glFlush() {
    // The renderer copies its pixels to the window when drawing is finished.
    if (current == nullptr) return;
    glFinish();
    if (!IsWindow(current->window)) return;
    if (Surface* surface = detail::clientPixels(current->window); surface != nullptr)
        copyShared(current->pixels, *surface);
    presenter().windowPainted(detail::topLevelOf(current->window));
}

} // namespace win
