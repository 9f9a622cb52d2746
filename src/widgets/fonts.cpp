// swgfnt and the font cache: fonts chosen by name and size are created once and kept,
// at most 100 of them, until the outermost main widget ends.
#include "widgets/fonts.h"

#include "kalvot.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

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

// A new cache entry of the name and size with its font; null, and no entry, when the font
// cannot be created.
win::HFONT addCachedFont(WidgetState* s, const std::wstring& name, int size) {
    if (s->fontCount == fontCacheSize) dropLastEntry(s);
    int entry = s->fontCount++;
    s->fontNames[entry] = name;
    s->fontSizes[entry] = static_cast<int16_t>(size);
    bool bold = name.find(L"Bold") != std::wstring::npos;
    bool italic = name.find(L"Italic") != std::wstring::npos;
    std::wstring face = faceNameFor(name);
    win::HFONT font = win::CreateFontW(size, 0, 0, 0, bold ? 700 : 0, italic ? 1 : 0, 0, 0, 0, 0, 0,
                                       0, 0, face.c_str());
    if (font == nullptr) {
        dropLastEntry(s);
        return nullptr;
    }
    s->fonts[entry] = font;
    return font;
}

// The cached font of the name and size, made when the cache has none.
win::HFONT cachedFont(WidgetState* s, const std::wstring& name, int size) {
    for (int i = 0; i < s->fontCount; ++i)
        if (s->fontNames[i] == name && s->fontSizes[i] == static_cast<int16_t>(size))
            return s->fonts[i];
    return addCachedFont(s, name, size);
}

// A label in a window of a given size (the only one fitted) draws its text inside the
// margins of a field (SS_EDITCONTROL), and keeps it inside them.
constexpr int labelMargin = 2;

// Where the text of the widget's control may lie, from its left edge: inside the control's
// part that its window shows, within the frame of a push button the toolkit draws.
struct TextRoom {
    int left, right;
    int width; // the control's
};

std::optional<TextRoom> textRoom(WidgetState* s, int index, win::HWND w) {
    int inset = 0;
    switch (s->records[index].type) {
    case TypeLabel:
        inset = labelMargin;
        break;
    case TypePushButton:
    case TypeOkButton:
    case TypeQuitButton:
        inset = 3; // the two-pixel frame and one pixel of air
        break;
    default:
        return std::nullopt;
    }
    win::RECT control{}, client{};
    win::GetWindowRect(w, &control);
    win::HWND parent = win::GetParent(w);
    win::GetClientRect(parent, &client);
    win::POINT origin{0, 0};
    win::ClientToScreen(parent, &origin);
    const int width = control.right - control.left;
    // The main widget's given size cuts what lies past its edge.
    const int shown = std::min<int>(width, client.right - (control.left - origin.x));
    return TextRoom{inset, shown - inset, width};
}

// The span of a text of this width in the control, by the control's alignment.
std::pair<int, int> textSpan(const WidgetState* s, int index, win::HWND w, int width,
                             int textWidth) {
    int alignment = 0; // 0 left, 1 centred, 2 right
    int margin = 0;    // the control's own, inside which it aligns its text
    const WidgetRecord& r = s->records[index];
    if (r.type == TypeLabel) {
        const auto style = static_cast<win::DWORD>(win::GetWindowLongPtrW(w, win::GWL_STYLE));
        alignment = (style & 3) == win::SS_CENTER ? 1 : (style & 3) == win::SS_RIGHT ? 2 : 0;
        if (style & win::SS_EDITCONTROL) margin = labelMargin;
    } else {
        alignment = r.alignmentOrFixed;
    }
    if (alignment == 1) return {(width - textWidth) / 2, (width - textWidth) / 2 + textWidth};
    if (alignment == 2) return {width - margin - textWidth, width - margin};
    return {margin, margin + textWidth};
}

} // namespace

void fitWidgetText(WidgetState* s, int index) {
    // Only the windows of a given size were laid out in pixels for a font: the others take
    // their widths from the font's characters.
    win::HWND w = liveWindow(s, index);
    win::HFONT chosen = s->records[index].font;
    if (!mainWidgetOfGivenSize(s) || w == nullptr || chosen == nullptr) return;
    const std::optional<TextRoom> room = textRoom(s, index, w);
    if (!room) return;
    std::wstring text(static_cast<size_t>(win::GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(win::GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
    while (!text.empty() && text.back() == L' ') text.pop_back();
    if (text.empty()) return;
    int entry = -1;
    for (int i = 0; i < s->fontCount; ++i)
        if (s->fonts[i] == chosen) entry = i;
    if (entry < 0) return;
    const std::wstring name = s->fontNames[entry];
    const int size = s->fontSizes[entry];
    // The text as the control shows it: "&&" is one '&', a single '&' marks the next letter and
    // takes no room, unless a label shows its '&' as written (SS_NOPREFIX).
    const auto style = static_cast<win::DWORD>(win::GetWindowLongPtrW(w, win::GWL_STYLE));
    const win::UINT prefixes =
        s->records[index].type == TypeLabel && (style & win::SS_NOPREFIX) ? win::DT_NOPREFIX : 0;
    auto fits = [&](win::HFONT font) {
        win::SelectObject(s->fontDeviceContext, font);
        win::RECT extent{0, 0, 0, 0};
        win::DrawTextW(s->fontDeviceContext, text.c_str(), static_cast<int>(text.size()), &extent,
                       win::DT_CALCRECT | win::DT_SINGLELINE | prefixes);
        const auto [left, right] = textSpan(s, index, w, room->width, extent.right);
        return left >= room->left && right <= room->right;
    };
    // The largest size down to two thirds of the one chosen; the smallest when none fits.
    win::HFONT font = chosen;
    for (int smaller = size - 1; !fits(font) && smaller >= (2 * size + 2) / 3; --smaller) {
        win::HFONT next = cachedFont(s, name, smaller);
        // A full cache dropped the size tried last to make room: without a new font, the text
        // keeps the one chosen.
        if (next == nullptr) {
            font = chosen;
            break;
        }
        font = next;
    }
    win::SelectObject(s->fontDeviceContext, s->currentFont);
    if (font == chosen) return;
    win::SendMessageW(w, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(font), win::TRUE);
    s->records[index].font = font;
}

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

    win::HFONT font = addCachedFont(s, *wide, size);
    if (font == nullptr) {
        widgetError("Font cannot be loaded", "swgfnt");
        s->currentFont = nullptr;
        return;
    }
    selectFont(s, font);
}
