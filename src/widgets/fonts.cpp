// swgfnt and the font cache: fonts chosen by name and size are created once and kept,
// at most 100 of them, until the outermost main widget ends.
#include "widgets/fonts.h"

#include "kalvot.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <string>

namespace kalvot {

namespace {

void measureFont(win::HDC dc, int* charHeight, int* charWidth) {
    win::TEXTMETRICW tm{};
    win::GetTextMetricsW(dc, &tm);
    *charHeight = tm.tmHeight + tm.tmExternalLeading;
    *charWidth = tm.tmAveCharWidth;
}

void measureCurrent(WidgetState* s) {
    measureFont(s->fontDeviceContext, &s->charHeight, &s->charWidth);
}

// A font that a live control shows, or that the screen context holds, must not go yet.
bool fontInUse(const WidgetState* s, win::HFONT font) {
    if (font == s->currentFont) return true;
    for (int i = 0; i < s->recordCount; ++i)
        if (s->records[i].font == font && liveWindow(s, i) != nullptr) return true;
    return false;
}

// Removes the last cache entry (the 100th when the cache is full).
void dropLastEntry(WidgetState* s) {
    int last = s->fontCount - 1;
    win::HFONT font = s->fonts[last];
    if (font != nullptr) {
        if (fontInUse(s, font))
            s->retiredFonts.push_back(font);
        else
            win::DeleteObject(font);
    }
    s->fonts[last] = nullptr;
    s->fontNames[last].clear();
    s->fontSizes[last] = 0;
    s->fontCount = last;
}

std::wstring faceNameFor(const std::wstring& name) {
    std::wstring face;
    if (name.find(L"Arial") != std::wstring::npos && name.find(L"Unicode") == std::wstring::npos)
        face = L"Arial";
    else if (name.find(L"Courier") != std::wstring::npos)
        face = L"Courier New";
    else
        face = name;
    return face.substr(0, 30);
}

// Makes font the current one in the screen context and measures it.
void selectFont(WidgetState* s, win::HFONT font) {
    if (s->fontMode == 0) {
        s->fontDeviceContext = win::GetDC(nullptr);
        s->savedFont = win::SelectObject(s->fontDeviceContext, font);
    } else {
        win::SelectObject(s->fontDeviceContext, font);
    }
    s->currentFont = font;
    s->fontMode = 1;
    win::SetBkMode(s->fontDeviceContext, win::TRANSPARENT);
    measureCurrent(s);
}

} // namespace

void standardFontMetrics(int* charHeight, int* charWidth) {
    win::HDC dc = win::GetDC(nullptr);
    win::HGDIOBJ old = win::SelectObject(dc, win::GetStockObject(win::SYSTEM_FONT));
    measureFont(dc, charHeight, charWidth);
    win::SelectObject(dc, old);
    win::ReleaseDC(nullptr, dc);
}

void releaseFontCache(WidgetState* s) {
    if (s->fontMode == 0) return;
    // The context gets its own font back before any chosen font is deleted.
    if (s->fontMode == 1) {
        win::SelectObject(s->fontDeviceContext, s->savedFont);
        measureCurrent(s);
    }
    s->currentFont = nullptr;
    for (int i = 0; i < s->fontCount; ++i) {
        if (s->fonts[i] != nullptr) win::DeleteObject(s->fonts[i]);
        s->fonts[i] = nullptr;
        s->fontNames[i].clear();
        s->fontSizes[i] = 0;
    }
    s->fontCount = 0;
    for (win::HFONT font : s->retiredFonts) win::DeleteObject(font);
    s->retiredFonts.clear();
    win::ReleaseDC(nullptr, s->fontDeviceContext);
    s->fontDeviceContext = nullptr;
    s->fontMode = 0;
}

} // namespace kalvot

using namespace kalvot;

extern "C" void swgfnt(const char* name, int size) {
    WidgetState* s = widgetContext("swgfnt");
    if (s == nullptr) return;
    auto wide = toWideString(s, s->encoding, name);
    if (!wide) return;

    std::wstring key = wide->substr(0, 80);
    upperCaseWide(key.data());
    if (key == L"STANDARD") {
        if (s->fontMode == 1) {
            win::SelectObject(s->fontDeviceContext, s->savedFont);
            s->currentFont = s->savedFont;
            measureCurrent(s);
            s->fontMode = 2;
        }
        return;
    }

    auto size16 = static_cast<int16_t>(size);
    for (int i = 0; i < s->fontCount; ++i)
        if (s->fontNames[i] == *wide && s->fontSizes[i] == size16) {
            selectFont(s, s->fonts[i]);
            return;
        }

    if (s->fontCount == fontCacheSize) dropLastEntry(s);
    int entry = s->fontCount++;
    s->fontNames[entry] = *wide;
    s->fontSizes[entry] = size16;
    bool bold = wide->find(L"Bold") != std::wstring::npos;
    bool italic = wide->find(L"Italic") != std::wstring::npos;
    std::wstring face = faceNameFor(*wide);
    win::HFONT font = win::CreateFontW(size, 0, 0, 0, bold ? 700 : 0, italic ? 1 : 0, 0, 0, 0, 0, 0,
                                       0, 0, face.c_str());
    if (font == nullptr) {
        widgetError("Font cannot be loaded", "swgfnt");
        dropLastEntry(s);
        s->currentFont = nullptr;
        return;
    }
    s->fonts[entry] = font;
    selectFont(s, font);
}
