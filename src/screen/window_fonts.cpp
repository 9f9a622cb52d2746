// Window fonts of graphics windows: fonts of the window system made at a pixel height and
// angle, characters drawn one at a time (with OpenGL from the font's outlines in display
// lists), their widths, and the codes of the window system's fonts for the library's codes.
#include "devices/device_utilities.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace kalvot {

namespace {

// Library codes 191 to 264: 16-bit codes of the letters of Central European languages,
// Esperanto and a few signs.
constexpr uint16_t wideCodes[74] = {
    260, 321, 317, 346, 352, 350, 356, 377, 381, 379, 261, 322, 318, 347, 353, 351, 357, 378, 382,
    380, 340, 258, 313, 262, 268, 280, 282, 270, 323, 327, 336, 344, 366, 368, 354, 341, 259, 314,
    263, 269, 281, 283, 271, 324, 328, 337, 345, 367, 369, 355, 286, 304, 287, 305, 288, 289, 292,
    293, 294, 295, 308, 309, 364, 365, 264, 265, 266, 267, 284, 285, 348, 349, 164, 169};

constexpr int firstWidthCode = 32;
constexpr int lastWidthCode = 264;

// The drawing context of the window font: the OpenGL window's own context with OpenGL.
win::HDC fontDc(const ScreenDriverState* s) {
    return s->openGl ? s->windowBlock->glDc : s->windowBlock->drawingDc;
}

// The width of one character of the selected font, in pixels.
int characterWidth(win::HDC dc, int c) {
    win::SIZE size{};
    if (c >= 256) {
        const wchar_t character = static_cast<wchar_t>(c);
        win::GetTextExtentPoint32W(dc, &character, 1, &size);
    } else {
        const char character = static_cast<char>(c);
        win::GetTextExtentPoint32A(dc, &character, 1, &size);
    }
    return size.cx;
}

// Where the window font is measured: the font's own context, or while a WMF plot records (a
// metafile context measures nothing) a screen context holding the same font.
class MeasuringContext {
public:
    MeasuringContext(const PlotContext* ctx, win::HDC dc, win::HFONT font) : dc_(dc) {
        if (ctx->wmfState == nullptr || font == nullptr) return;
        screenDc_ = win::CreateCompatibleDC(nullptr);
        if (screenDc_ == nullptr) return;
        kept_ = win::SelectObject(screenDc_, font);
        dc_ = screenDc_;
    }
    ~MeasuringContext() {
        if (screenDc_ == nullptr) return;
        win::SelectObject(screenDc_, kept_);
        win::DeleteDC(screenDc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    win::HDC dc() const { return dc_; }

private:
    win::HDC dc_;
    win::HDC screenDc_ = nullptr;
    win::HGDIOBJ kept_ = nullptr;
};

// The face a font name asks for: Arial (but not Arial Unicode), Courier, Times, or the name.
void faceOf(const char* name, char (&face)[win::LF_FACESIZE]) {
    const char* chosen = name;
    if (std::strstr(name, "Arial") != nullptr && std::strstr(name, "Unicode") == nullptr)
        chosen = "Arial";
    else if (std::strstr(name, "Courier") != nullptr)
        chosen = "Courier";
    else if (std::strstr(name, "Times") != nullptr)
        chosen = "Times";
    std::strncpy(face, chosen, win::LF_FACESIZE - 1);
    face[win::LF_FACESIZE - 1] = '\0';
}

} // namespace

int mapSpecialChar(int code, int unicodeFlag, int mode) {
    if (code < 127 || unicodeFlag != 0) return code;
    if (code <= 190) return latin1OfLibraryCode[code - 127];
    if (mode == 1) {
        if (code == 264) return 169;
        if (code <= 263) return 32;
    } else if (code <= 264) {
        return wideCodes[code - 191];
    }
    return 32;
}

void deleteWindowFont(ScreenDriverState* s) {
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr || !b->fontMade) return;
    if (s->openGl && b->glListBase != 0) {
        glDeleteLists(b->glListBase, 256);
        b->glListBase = 0;
    }
    if (win::HDC dc = fontDc(s); dc != nullptr && b->previousFont != nullptr)
        win::SelectObject(dc, b->previousFont);
    win::DeleteObject(b->windowFont);
    b->windowFont = b->previousFont = nullptr;
    b->fontMade = 0;
}

void createWindowFont(PlotContext* ctx, const char* name, int reserved, int height, int angle,
                      int16_t* widths, int unicodeFlag, int* status) {
    *status = 0;
    if (reserved != 0) return;
    ScreenDriverState* s = ctx->screenDriver;
    ScreenWindowBlock* b = s != nullptr ? s->windowBlock : nullptr;
    win::HDC dc = b != nullptr ? fontDc(s) : nullptr;
    if (dc == nullptr) {
        *status = 1;
        return;
    }
    s->unicodeCodes = unicodeFlag;
    b->fontAngle = angle;
    b->fontHeight = height;
    win::LOGFONTA request{};
    request.lfHeight = height;
    request.lfEscapement = s->openGl ? 0 : angle * 10; // OpenGL turns the outlines itself
    request.lfWeight = std::strstr(name, "Bold") != nullptr ? win::FW_BOLD : win::FW_DONTCARE;
    request.lfItalic = std::strstr(name, "Italic") != nullptr ? 1 : 0;
    request.lfCharSet = win::DEFAULT_CHARSET;
    request.lfQuality = win::ANTIALIASED_QUALITY;
    faceOf(name, request.lfFaceName);
    win::HFONT font = win::CreateFontIndirectA(&request);
    if (font == nullptr) {
        *status = 1;
        return;
    }
    win::HGDIOBJ displaced = win::SelectObject(dc, font);
    if (!b->fontMade)
        b->previousFont = displaced;
    else
        win::DeleteObject(displaced);
    b->windowFont = font;
    win::SetBkMode(dc, win::TRANSPARENT);
    if (s->openGl) {
        if (b->glListBase != 0) glDeleteLists(b->glListBase, 256);
        b->glListBase = glGenLists(256);
        win::wglUseFontOutlinesA(dc, 0, 256, b->glListBase, 0.0f, 0.0f, win::WGL_FONT_POLYGONS,
                                 nullptr);
    }
    b->fontMade = 1;
    const MeasuringContext measuring(ctx, dc, font);
    win::TEXTMETRICA metrics{};
    win::GetTextMetricsA(measuring.dc(), &metrics);
    b->fontLeading = metrics.tmInternalLeading + metrics.tmExternalLeading;
    for (int code = firstWidthCode; code <= lastWidthCode; ++code)
        widths[code - firstWidthCode] = static_cast<int16_t>(
            10 * characterWidth(measuring.dc(), mapSpecialChar(code, unicodeFlag, 1)));
}

void screenText(PlotContext* ctx, int code, int x, int y, int unicodeFlag) {
    ScreenDriverState* s = ctx->screenDriver;
    ScreenWindowBlock* b = s != nullptr ? s->windowBlock : nullptr;
    if (b == nullptr || !b->fontMade) return;
    const int c = mapSpecialChar(code, unicodeFlag, 1);
    if (s->openGl) {
        if (c > 255) return; // the display lists hold the codes 0 to 255
        const GLubyte list = static_cast<GLubyte>(c);
        glPushMatrix();
        glPushAttrib(GL_LIST_BIT);
        glListBase(b->glListBase);
        glLoadIdentity();
        glTranslatef(static_cast<float>(x), static_cast<float>(s->pageHeightPx - 1 - y), 0.0f);
        glScaled(b->fontHeight, b->fontHeight, 1.0);
        glRotatef(static_cast<float>(b->fontAngle), 0.0f, 0.0f, 1.0f);
        glCallLists(1, GL_UNSIGNED_BYTE, &list);
        glPopAttrib();
        glPopMatrix();
        return;
    }
    // The cell's top left moves up by the leading, along the text direction.
    const float a = static_cast<float>(b->fontAngle) * 3.1415927f / 180.0f;
    const int tx = x - truncateToInt(static_cast<float>(b->fontLeading) * std::sin(a));
    const int ty = y - truncateToInt(static_cast<float>(b->fontLeading) * std::cos(a));
    if (c >= 256) {
        const wchar_t character = static_cast<wchar_t>(c);
        win::TextOutW(b->drawingDc, tx, ty, &character, 1);
    } else {
        const char character = static_cast<char>(c);
        win::TextOutA(b->drawingDc, tx, ty, &character, 1);
    }
}

int screenTextExtent(PlotContext* ctx, int code, int unicodeFlag) {
    const ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr || fontDc(s) == nullptr) return 0;
    const MeasuringContext measuring(ctx, fontDc(s), s->windowBlock->windowFont);
    return 10 * characterWidth(measuring.dc(), mapSpecialChar(code, unicodeFlag, 1));
}

bool lendDrawingContext(PlotContext* ctx, win::HDC dc) {
    if (dc == nullptr) {
        ScreenDriverState* s = ctx->screenDriver;
        if (s == nullptr || s->windowBlock == nullptr) return true;
        deleteWindowFont(s);
        s->windowBlock->drawingDc = std::exchange(s->windowBlock->displacedDrawingDc, nullptr);
        return true;
    }
    ScreenDriverState* s = screenWithWindows(ctx);
    if (s == nullptr) return false;
    // A window font of the screen goes back to its own context first.
    deleteWindowFont(s);
    ScreenWindowBlock* b = s->windowBlock;
    b->displacedDrawingDc = b->drawingDc;
    b->drawingDc = dc;
    return true;
}

} // namespace kalvot
