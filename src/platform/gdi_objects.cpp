// GDI objects: the handle registry, stock objects, pens, brushes, regions, bitmaps and
// palettes, selection into device contexts and deletion.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace win::gdi {

namespace {

// Live objects and contexts by handle. Objects deleted while still selected wait in
// `pending` until the last context lets go. Never destroyed: handles may be used while
// static objects are torn down at exit.
struct Registry {
    std::recursive_mutex mutex;
    std::unordered_map<HGDIOBJ__*, std::unique_ptr<HGDIOBJ__>> objects;
    std::unordered_map<HGDIOBJ__*, std::unique_ptr<HGDIOBJ__>> pending;
    std::unordered_map<HDC__*, std::unique_ptr<HDC__>> dcs;
};

Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

struct StockObjects {
    HGDIOBJ whiteBrush, blackBrush, nullBrush, whitePen, blackPen, nullPen, font, palette, bitmap;
};

std::shared_ptr<font::FontFace> openFace(const LOGFONTW& logFont) {
    font::FontRequest request;
    request.faceName.assign(logFont.lfFaceName,
                            std::find(logFont.lfFaceName, logFont.lfFaceName + LF_FACESIZE, 0));
    request.height = logFont.lfHeight;
    request.weight = logFont.lfWeight;
    request.italic = logFont.lfItalic != 0;
    return font::openFont(request);
}

std::unique_ptr<GdiFont> makeFont(const LOGFONTW& logFont) {
    auto face = openFace(logFont);
    if (!face) return nullptr;
    auto object = std::make_unique<GdiFont>();
    object->logFont = logFont;
    object->opened = std::move(face);
    return object;
}

// The standard font of the screen, what every new context holds and what the toolkit
// measures for its default character size: Liberation Sans (the metric twin of Arial),
// 13 pixels to the em (10 points at 96 dots per inch), regular. From the font's tables
// (2048 units to the em, Windows ascent 1854, descent 434, line gap 67, and a weighted
// lower-case average width of 904 units) its metrics are:
//   tmHeight 15, tmAscent 12, tmDescent 3, tmInternalLeading 2, tmExternalLeading 0,
//   tmAveCharWidth 6,
// so the toolkit's character height is 15 and its character width 6.
LOGFONTW standardLogFont() {
    LOGFONTW logFont{};
    logFont.lfHeight = -13;
    logFont.lfWeight = FW_NORMAL;
    const wchar_t face[] = L"Liberation Sans";
    std::copy(std::begin(face), std::end(face), logFont.lfFaceName);
    return logFont;
}

const StockObjects& stock() {
    static const StockObjects objects = [] {
        auto brush = [](bool hollow, COLORREF colour) {
            auto b = std::make_unique<GdiBrush>();
            b->hollow = hollow;
            b->colour = colour;
            return registerObject(std::move(b));
        };
        auto pen = [](int style, COLORREF colour) {
            auto p = std::make_unique<GdiPen>();
            p->style = style;
            p->colour = colour;
            return registerObject(std::move(p));
        };
        StockObjects s{};
        s.whiteBrush = brush(false, 0xFFFFFF);
        s.blackBrush = brush(false, 0x000000);
        s.nullBrush = brush(true, 0);
        s.whitePen = pen(PS_SOLID, 0xFFFFFF);
        s.blackPen = pen(PS_SOLID, 0x000000);
        s.nullPen = pen(PS_NULL, 0);
        // Its face is opened on first use; without the standard face the font still exists,
        // with no glyphs to draw.
        auto font = std::make_unique<GdiFont>();
        font->logFont = standardLogFont();
        font->openOnUse = true;
        s.font = registerObject(std::move(font));
        auto palette = std::make_unique<GdiPalette>();
        palette->entries.assign(std::begin(staticPaletteColours), std::end(staticPaletteColours));
        s.palette = registerObject(std::move(palette));
        auto bitmap = std::make_unique<GdiBitmap>();
        bitmap->surface = Surface(1, 1, 0);
        s.bitmap = registerObject(std::move(bitmap));
        for (HGDIOBJ h : {s.whiteBrush, s.blackBrush, s.nullBrush, s.whitePen, s.blackPen,
                          s.nullPen, s.font, s.palette, s.bitmap})
            h->stock = true;
        return s;
    }();
    return objects;
}

} // namespace

HGDIOBJ__* liveObject(HGDIOBJ handle) {
    if (!handle) return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.objects.count(handle) ? handle : nullptr;
}

HDC liveDc(HDC dc) {
    if (!dc) return nullptr;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.dcs.count(dc) ? dc : nullptr;
}

HGDIOBJ registerObject(std::unique_ptr<HGDIOBJ__> object) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    HGDIOBJ handle = object.get();
    r.objects.emplace(handle, std::move(object));
    return handle;
}

HDC registerDc(std::unique_ptr<HDC__> dc) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    HDC handle = dc.get();
    r.dcs.emplace(handle, std::move(dc));
    return handle;
}

void unregisterDc(HDC dc) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.dcs.erase(dc);
}

void hold(HGDIOBJ__* object) {
    if (!object) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    ++object->selections;
}

void release(HGDIOBJ__* object) {
    if (!object) return;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (--object->selections > 0) return;
    if (object->kind == GdiKind::bitmap) static_cast<GdiBitmap*>(object)->owner = nullptr;
    if (object->deletePending) r.pending.erase(object);
}

void holdState(const DcState& s) {
    for (HGDIOBJ__* o :
         std::initializer_list<HGDIOBJ__*>{s.pen, s.brush, s.font, s.palette, s.bitmap})
        hold(o);
}

void releaseState(const DcState& s) {
    for (HGDIOBJ__* o :
         std::initializer_list<HGDIOBJ__*>{s.pen, s.brush, s.font, s.palette, s.bitmap})
        release(o);
}

DcState defaultState() {
    const StockObjects& s = stock();
    DcState state;
    state.pen = static_cast<GdiPen*>(s.blackPen);
    state.brush = static_cast<GdiBrush*>(s.whiteBrush);
    state.font = static_cast<GdiFont*>(s.font);
    state.palette = static_cast<GdiPalette*>(s.palette);
    return state;
}

GdiFont* standardFont() {
    return static_cast<GdiFont*>(stock().font);
}
GdiBitmap* defaultBitmap() {
    return static_cast<GdiBitmap*>(stock().bitmap);
}

uint32_t pixelOf(HDC dc, COLORREF colour) {
    if ((colour >> 24) == 1) { // palette index
        const GdiPalette* palette = dc ? dc->state.palette : nullptr;
        const unsigned index = colour & 0xFFFF;
        if (!palette || index >= palette->entries.size()) return 0;
        const PALETTEENTRY& e = palette->entries[index];
        return static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 |
               e.peBlue;
    }
    return pixelOfColour(colour & 0xFFFFFF);
}

GdiFont* fontOf(HDC dc) {
    return dc->state.font ? dc->state.font : standardFont();
}

} // namespace win::gdi

namespace win {

using namespace gdi;

const std::shared_ptr<font::FontFace>& GdiFont::face() const {
    if (openOnUse) std::call_once(openOnce, [this] { opened = gdi::openFace(logFont); });
    return opened;
}

HGDIOBJ GetStockObject(int which) {
    const StockObjects& s = stock();
    switch (which) {
    case WHITE_BRUSH:
        return s.whiteBrush;
    case BLACK_BRUSH:
        return s.blackBrush;
    case NULL_BRUSH:
        return s.nullBrush;
    case WHITE_PEN:
        return s.whitePen;
    case BLACK_PEN:
        return s.blackPen;
    case NULL_PEN:
        return s.nullPen;
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return s.font; // one standard font serves both
    case DEFAULT_PALETTE:
        return s.palette;
    default:
        return nullptr;
    }
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto pen = std::make_unique<GdiPen>();
    pen->style = (style == PS_DASH || style == PS_NULL) ? style : PS_SOLID;
    pen->width = std::max(1, width);
    // A wide pen is geometric with round ends and joins, and always solid.
    if (pen->width > 1 && pen->style == PS_DASH) pen->style = PS_SOLID;
    pen->colour = colour;
    return registerObject(std::move(pen));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
    if (!brush || width == 0) return nullptr;
    auto pen = std::make_unique<GdiPen>();
    const int lineStyle = static_cast<int>(style & PS_STYLE_MASK);
    pen->style = (lineStyle == PS_DASH || lineStyle == PS_NULL) ? lineStyle : PS_SOLID;
    if (brush->lbStyle == BS_NULL) pen->style = PS_NULL;
    if ((style & PS_TYPE_MASK) == PS_GEOMETRIC) {
        pen->width = static_cast<int>(std::min<DWORD>(width, 1u << 20));
        pen->endCap = static_cast<int>(style & PS_ENDCAP_MASK);
        pen->join = static_cast<int>(style & PS_JOIN_MASK);
        if (pen->width > 1 && pen->style == PS_DASH) pen->style = PS_SOLID;
    } else if (width != 1) {
        return nullptr; // cosmetic pens are one pixel wide
    }
    pen->colour = brush->lbColor;
    return registerObject(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto brush = std::make_unique<GdiBrush>();
    brush->colour = colour;
    return registerObject(std::move(brush));
}

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
    if (!logFont) return nullptr;
    LOGFONTW copy = *logFont;
    copy.lfFaceName[LF_FACESIZE - 1] = 0;
    std::unique_ptr<GdiFont> font = makeFont(copy);
    return font ? registerObject(std::move(font)) : nullptr;
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont) {
    if (!logFont) return nullptr;
    LOGFONTW wide{};
    std::memcpy(&wide, logFont, offsetof(LOGFONTA, lfFaceName));
    for (int i = 0; i < LF_FACESIZE - 1 && logFont->lfFaceName[i]; ++i)
        wide.lfFaceName[i] = static_cast<unsigned char>(logFont->lfFaceName[i]);
    return CreateFontIndirectW(&wide);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWidth = width;
    logFont.lfEscapement = escapement;
    logFont.lfOrientation = orientation;
    logFont.lfWeight = weight;
    logFont.lfItalic = static_cast<BYTE>(italic != 0);
    logFont.lfUnderline = static_cast<BYTE>(underline != 0);
    logFont.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    logFont.lfCharSet = static_cast<BYTE>(charSet);
    logFont.lfOutPrecision = static_cast<BYTE>(outPrecision);
    logFont.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    logFont.lfQuality = static_cast<BYTE>(quality);
    logFont.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    for (int i = 0; faceName && i < LF_FACESIZE - 1 && faceName[i]; ++i)
        logFont.lfFaceName[i] = faceName[i];
    return CreateFontIndirectW(&logFont);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto region = std::make_unique<GdiRegion>();
    region->rect = {std::min(left, right), std::min(top, bottom), std::max(left, right),
                    std::max(top, bottom)};
    return registerObject(std::move(region));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    // A size that cannot be had fails. The bits take the display's format when the bitmap is
    // compatible with a context (without one: 32 bits).
    constexpr long long largest = 1LL << 28;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > largest)
        return nullptr;
    auto bitmap = std::make_unique<GdiBitmap>();
    bitmap->surface = Surface(width, height, 0);
    if (liveDc(dc)) bitmap->bitsPixel = displayDepth();
    return registerObject(std::move(bitmap));
}

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette || logPalette->palNumEntries == 0) return nullptr;
    auto palette = std::make_unique<GdiPalette>();
    palette->entries.assign(logPalette->palPalEntry,
                            logPalette->palPalEntry + logPalette->palNumEntries);
    return registerObject(std::move(palette));
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    GdiPalette* palette = live<GdiPalette>(handle, GdiKind::palette);
    if (!palette || !entries || palette->stock || start >= palette->entries.size()) return 0;
    const UINT n = std::min<UINT>(count, static_cast<UINT>(palette->entries.size()) - start);
    std::copy(entries, entries + n, palette->entries.begin() + start);
    return n;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    HDC dc = liveDc(handle);
    HGDIOBJ__* o = liveObject(object);
    if (!dc || !o) return nullptr;
    auto swap = [&](auto*& slot) -> HGDIOBJ {
        using T = std::remove_reference_t<decltype(*slot)>;
        HGDIOBJ__* previous = slot;
        if (dc->metafile) recordSelection(dc, o);
        slot = static_cast<T*>(o);
        hold(o);
        release(previous);
        return previous;
    };
    switch (o->kind) {
    case GdiKind::pen:
        return swap(dc->state.pen);
    case GdiKind::brush:
        return swap(dc->state.brush);
    case GdiKind::font:
        return swap(dc->state.font);
    case GdiKind::bitmap: {
        auto* bitmap = static_cast<GdiBitmap*>(o);
        if (!dc->memory) return nullptr;
        if (!bitmap->stock) {
            Registry& r = registry();
            std::lock_guard lock(r.mutex);
            if (bitmap->owner && bitmap->owner != dc) return nullptr; // in another context
            bitmap->owner = dc;
        }
        return swap(dc->state.bitmap);
    }
    case GdiKind::region: {
        const int kind = SelectClipRgn(dc, object);
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    case GdiKind::palette:
        return nullptr; // SelectPalette selects palettes
    }
    return nullptr;
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL) {
    HDC dc = liveDc(handle);
    GdiPalette* p = live<GdiPalette>(palette, GdiKind::palette);
    if (!dc || !p) return nullptr;
    GdiPalette* previous = dc->state.palette;
    dc->state.palette = p;
    hold(p);
    release(previous);
    return previous;
}

UINT RealizePalette(HDC handle) {
    HDC dc = liveDc(handle);
    if (!dc || !dc->state.palette) return 0;
    // A palette display shows the palette's colours through its system palette.
    if (displayDepth() <= 8 && !dc->state.palette->stock) realizeSystemPalette(*dc->state.palette);
    return static_cast<UINT>(dc->state.palette->entries.size());
}

UINT SetSystemPaletteUse(HDC handle, UINT) {
    // The static colours always keep their entries; the use stays static.
    return liveDc(handle) ? SYSPAL_STATIC : 0;
}

BOOL DeleteObject(HGDIOBJ object) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.objects.find(object);
    if (it == r.objects.end()) return FALSE;
    if (object->stock) return TRUE;
    // A metafile that recorded the object records its deletion and frees its slot.
    for (const auto& [handle, dc] : r.dcs)
        if (dc->metafile) recordDeletion(handle, object);
    if (object->selections > 0) { // dies when the last context lets go
        object->deletePending = true;
        r.pending.emplace(object, std::move(it->second));
    }
    r.objects.erase(it);
    return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, void* buffer) {
    HGDIOBJ__* o = liveObject(object);
    if (!o) return 0;
    if (o->kind == GdiKind::bitmap) {
        if (!buffer) return sizeof(BITMAP);
        const auto* bitmap = static_cast<GdiBitmap*>(o);
        const Surface& s = bitmap->surface;
        const int bpp = bitmap->bitsPixel;
        BITMAP bm{
            0, s.width, s.height, bitmapRowBytes(s.width, bpp), 1, static_cast<WORD>(bpp), nullptr};
        const int n = std::min<int>(size, sizeof bm);
        if (n <= 0) return 0;
        std::memcpy(buffer, &bm, static_cast<size_t>(n));
        return n;
    }
    if (o->kind == GdiKind::font) {
        if (!buffer) return sizeof(LOGFONTW);
        const int n = std::min<int>(size, sizeof(LOGFONTW));
        if (n <= 0) return 0;
        std::memcpy(buffer, &static_cast<GdiFont*>(o)->logFont, static_cast<size_t>(n));
        return n;
    }
    return 0;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
    HGDIOBJ__* o = liveObject(object);
    return o && o->kind == GdiKind::bitmap ? GetObjectW(object, size, buffer) : 0;
}

namespace {

size_t bitsSize(const GdiBitmap& bitmap) {
    return static_cast<size_t>(bitmapRowBytes(bitmap.surface.width, bitmap.bitsPixel)) *
           static_cast<size_t>(bitmap.surface.height);
}

} // namespace

LONG GetBitmapBits(HBITMAP handle, LONG size, void* bits) {
    GdiBitmap* bitmap = live<GdiBitmap>(handle, GdiKind::bitmap);
    if (!bitmap || !bits || size <= 0) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(size), bitsSize(*bitmap));
    readBitmapBits(*bitmap, static_cast<uint8_t*>(bits), n);
    return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
    GdiBitmap* bitmap = live<GdiBitmap>(handle, GdiKind::bitmap);
    if (!bitmap || !bits || bitmap->stock) return 0;
    const size_t n = std::min<size_t>(size, bitsSize(*bitmap));
    writeBitmapBits(*bitmap, static_cast<const uint8_t*>(bits), n);
    return static_cast<LONG>(n);
}

Surface* bitmapSurface(HBITMAP handle) {
    GdiBitmap* bitmap = live<GdiBitmap>(handle, GdiKind::bitmap);
    return bitmap ? &bitmap->surface : nullptr;
}

} // namespace win
