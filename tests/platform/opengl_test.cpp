#include "platform/opengl.h"
#include "platform/threads.h"
#include "test_window.h"

#include "common/mapped_libraries.h"

#include <string>

using namespace win;

namespace {

PIXELFORMATDESCRIPTOR request(DWORD flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                                            PFD_DOUBLEBUFFER) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = flags;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 16;
    return pfd;
}

// A top-level window of a 200 x 100 client area with an OpenGL context current on it, its
// coordinates pixels with the origin at the bottom left.
class OpenGl : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        window = CreateWindowExW(0, L"Recording", L"GL", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
        dc = GetDC(window);
        const PIXELFORMATDESCRIPTOR pfd = request();
        ASSERT_EQ(ChoosePixelFormat(dc, &pfd), 1);
        ASSERT_TRUE(SetPixelFormat(dc, 1, &pfd));
        context = wglCreateContext(dc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(dc, context));
        glViewport(0, 0, 200, 100);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 200, 0, 100, 1.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        ReleaseDC(window, dc);
        DestroyWindow(window);
        PlatformTest::TearDown();
    }
    uint32_t pixel(int x, int y) const { return windowSurface(window)->row(y)[x] & 0xFFFFFF; }
    // What OpenGL reads at (x, y), rows counted from the bottom, as 0xRRGGBB.
    static uint32_t readBack(int x, int y) {
        unsigned char rgb[3] = {};
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
    }

    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

} // namespace

TEST_F(OpenGl, DrawsOnTheWindowsPixelsWithRowZeroAtTheBottom) {
    EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))), "");
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_POINTS);
    glVertex2f(3.5f, 0.5f); // the bottom row
    glEnd();
    win::glFlush();
    EXPECT_EQ(pixel(3, 99), 0xFF0000u);
    EXPECT_EQ(pixel(4, 99), 0x0000FFu);
    EXPECT_EQ(pixel(3, 0), 0x0000FFu);
    // Reading back gives what the window shows, from the bottom row up.
    EXPECT_EQ(readBack(3, 0), 0xFF0000u);
}

TEST_F(OpenGl, ASingleBufferServesAsBackAndFront) {
    glDrawBuffer(GL_BACK);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawBuffer(GL_FRONT);
    glRasterPos2i(0, 0);
    glCopyPixels(0, 0, 200, 100, GL_COLOR);
    glDrawBuffer(GL_BACK);
    win::glFlush();
    EXPECT_EQ(pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(pixel(199, 99), 0x00FF00u);
}

TEST_F(OpenGl, FontOutlinesFillTheirGlyphsAndAdvance) {
    HFONT font = CreateFontW(60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    HGDIOBJ previous = SelectObject(dc, font);
    const GLuint base = glGenLists(256);
    ASSERT_TRUE(wglUseFontOutlinesA(dc, 0, 256, base, 0.0f, 0.0f, WGL_FONT_POLYGONS, nullptr));
    EXPECT_FALSE(wglUseFontOutlinesA(dc, 0, 1, base, 0.0f, 0.0f, WGL_FONT_LINES, nullptr));
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    // "I" and then "I" again: one em is 80 pixels; the second bar stands after the advance.
    glPushMatrix();
    glTranslatef(10.0f, 10.0f, 0.0f);
    glScalef(80.0f, 80.0f, 1.0f);
    glListBase(base);
    const GLubyte text[2] = {'I', 'I'};
    glCallLists(2, GL_UNSIGNED_BYTE, text);
    glPopMatrix();
    win::glFlush();
    // Across the middle of the letters two bars stand apart, each some pixels wide.
    const int row = 99 - (10 + 25);
    std::vector<std::pair<int, int>> bars;
    for (int x = 0; x < 200; ++x) {
        if (pixel(x, row) != 0xFFFFFFu) continue;
        if (bars.empty() || bars.back().second != x - 1)
            bars.emplace_back(x, x);
        else
            bars.back().second = x;
    }
    ASSERT_EQ(bars.size(), 2u);
    for (const auto& [left, right] : bars) EXPECT_GE(right - left, 4);
    EXPECT_GT(bars[0].first, 10);
    EXPECT_GT(bars[1].first - bars[0].first, 15);
    glDeleteLists(base, 256);
    SelectObject(dc, previous);
    DeleteObject(font);
}

TEST_F(OpenGl, PixelFormatsCanBeTakenAway) {
    setOpenGlAvailable(false);
    const PIXELFORMATDESCRIPTOR pfd = request();
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    setOpenGlAvailable(true);
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 1);
    const PIXELFORMATDESCRIPTOR noGl = request(PFD_DRAW_TO_WINDOW);
    EXPECT_EQ(ChoosePixelFormat(dc, &noGl), 0);
}

TEST_F(OpenGl, AResizedWindowKeepsItsContextDrawing) {
    MoveWindow(window, 0, 0, 300, 150, TRUE);
    HDC again = GetDC(window); // the pixels follow the client area
    EXPECT_TRUE(wglMakeCurrent(again, context));
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    win::glFlush();
    EXPECT_EQ(windowSurface(window)->width, 300);
    EXPECT_EQ(pixel(299, 149), 0xFFFF00u);
    ReleaseDC(window, again);
}

// The context keeps its picture while the window is made smaller and larger again: the next
// flush (a repaint) shows it whole, and reading gives it back unchanged.
TEST_F(OpenGl, AWindowMadeSmallerAndLargerAgainShowsItsPictureAtTheNextFlush) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    win::glFlush();
    MoveWindow(window, 0, 0, 50, 20, TRUE);
    UpdateWindow(window); // the window's pixels take the small size
    MoveWindow(window, 0, 0, 200, 100, TRUE);
    win::glFlush(); // as a repaint of the window does, before anything else paints it
    ASSERT_EQ(windowSurface(window)->width, 200);
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(199, 99), 0xFF0000u);
    EXPECT_EQ(readBack(199, 99), 0xFF0000u);
}

// Mesa's renderer is mapped by the first request for an OpenGL pixel format, not at start: a
// program that opens no OpenGL window does not pay for it. The test needs a process of its own,
// which tests/CMakeLists.txt gives it in every build.
TEST(OpenGlLibrary, IsLoadedByTheFirstPixelFormatRequest) {
    const auto mapped = [] { return libraryMapped("libOSMesa"); };
    EXPECT_FALSE(mapped());
    glBegin(GL_POINTS); // without a context, a call does nothing, as OpenGL's does
    glEnd();
    EXPECT_FALSE(mapped());
    HWND window = CreateWindowExW(0, L"STATIC", L"GL", WS_POPUP, 0, 0, 20, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    HDC dc = GetDC(window);
    const PIXELFORMATDESCRIPTOR pfd = request();
    EXPECT_EQ(ChoosePixelFormat(dc, &pfd), 1);
    EXPECT_TRUE(mapped());
    ReleaseDC(window, dc);
    DestroyWindow(window);
}
