// The objects behind GDI handles, and the device context itself. Shared by the gdi_*.cpp
// files only.
#pragma once

#include "platform/font_face.h"
#include "platform/gdi.h"
#include "platform/gdi_raster.h"

#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace win {

enum class GdiKind { pen, brush, font, bitmap, region, palette };

} // namespace win

// Every GDI object. `selections` counts the device-context states (current or saved) that
// hold it: an object deleted while held dies when the last of them lets go.
struct win::HGDIOBJ__ {
    explicit HGDIOBJ__(GdiKind k) : kind(k) {}
    virtual ~HGDIOBJ__() = default;
    HGDIOBJ__(const HGDIOBJ__&) = delete;
    HGDIOBJ__& operator=(const HGDIOBJ__&) = delete;

    GdiKind kind;
    bool stock = false;
    bool deletePending = false;
    int selections = 0;
};

namespace win {

struct GdiPen : HGDIOBJ__ {
    GdiPen() : HGDIOBJ__(GdiKind::pen) {}
    int style = PS_SOLID; // PS_SOLID, PS_DASH or PS_NULL
    int width = 1;
    COLORREF colour = 0;
    int endCap = PS_ENDCAP_ROUND;
    int join = PS_JOIN_ROUND;
};

struct GdiBrush : HGDIOBJ__ {
    GdiBrush() : HGDIOBJ__(GdiKind::brush) {}
    bool hollow = false;
    COLORREF colour = 0;
};

struct GdiFont : HGDIOBJ__ {
    GdiFont() : HGDIOBJ__(GdiKind::font) {}
    LOGFONTW logFont{};
    // Its face, null when none could be had. A font opened on use (the stock font) opens its
    // face the first time it is asked for: a context that draws no text never loads the font
    // libraries.
    const std::shared_ptr<font::FontFace>& face() const;
    mutable std::shared_ptr<font::FontFace> opened;
    bool openOnUse = false;
    mutable std::once_flag openOnce;
};

struct GdiBitmap : HGDIOBJ__ {
    GdiBitmap() : HGDIOBJ__(GdiKind::bitmap) {}
    Surface surface;
    // The pixel format its bits are given and taken in (GetBitmapBits, SetBitmapBits): that of
    // the display it was made compatible with. The surface keeps colours whatever the format.
    int bitsPixel = 32;
    HDC owner = nullptr; // the memory context that holds it (a bitmap is in one at a time)
};

struct GdiRegion : HGDIOBJ__ {
    GdiRegion() : HGDIOBJ__(GdiKind::region) {}
    RECT rect{};
};

struct GdiPalette : HGDIOBJ__ {
    GdiPalette() : HGDIOBJ__(GdiKind::palette) {}
    std::vector<PALETTEENTRY> entries;
};

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
    GdiPen* pen = nullptr;
    GdiBrush* brush = nullptr;
    GdiFont* font = nullptr;
    GdiPalette* palette = nullptr;
    GdiBitmap* bitmap = nullptr; // memory contexts only
    POINT position{0, 0};
    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    bool clipped = false; // a clip region is selected
    RECT clip{};          // the clip region, logical coordinates
};

} // namespace win

namespace win::gdi {
struct MetafileRecorder;
}

struct win::HDC__ {
    bool memory = false; // a memory context: draws into its selected bitmap
    // A metafile context: records the calls made on it instead of drawing (null otherwise).
    gdi::MetafileRecorder* metafile = nullptr;
    Surface* surface = nullptr; // surface contexts: the window's or screen's pixels
    POINT origin{0, 0};         // surface pixel of logical (0, 0)
    RECT baseClip{};            // surface contexts: the drawable area, logical coordinates
    DcState state;
    std::vector<DcState> saved;
};

namespace win::gdi {

// Handle checks: null for a handle that is not a live object of the kind.
HGDIOBJ__* liveObject(HGDIOBJ handle);
template <typename T> T* live(HGDIOBJ handle, GdiKind kind) {
    HGDIOBJ__* object = liveObject(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
HDC liveDc(HDC dc);

// Registration of new objects and contexts.
HGDIOBJ registerObject(std::unique_ptr<HGDIOBJ__> object);
HDC registerDc(std::unique_ptr<HDC__> dc);
void unregisterDc(HDC dc);

// Selection counting (see HGDIOBJ__).
void hold(HGDIOBJ__* object);
void release(HGDIOBJ__* object);
void holdState(const DcState& state);
void releaseState(const DcState& state);

// The stock objects a new context holds.
DcState defaultState();
GdiFont* standardFont();
GdiBitmap* defaultBitmap();

// Metafile contexts (gdi_metafile.cpp): the calls they record. A selection records the object
// into the metafile's object table the first time; the deletion of an object frees its slot in
// every metafile that holds it. The recording of a context deleted without CloseMetaFile is
// abandoned and its file removed.
void recordWords(HDC dc, WORD function, std::initializer_list<int> parameters);
void recordColour(HDC dc, WORD function, COLORREF colour);
void recordSelection(HDC dc, HGDIOBJ__* object);
void recordDeletion(HDC dc, const HGDIOBJ__* object);
BOOL recordPolygon(HDC dc, const POINT* points, int count);
BOOL recordText(HDC dc, int x, int y, std::span<const char> bytes);
void abandonMetafile(HDC dc);
inline constexpr WORD META_SETBKMODE = 0x0102;
inline constexpr WORD META_SETMAPMODE = 0x0103;
inline constexpr WORD META_RESTOREDC = 0x0127;
inline constexpr WORD META_SETTEXTCOLOR = 0x0209;
inline constexpr WORD META_SETWINDOWORG = 0x020B;
inline constexpr WORD META_SETWINDOWEXT = 0x020C;
inline constexpr WORD META_LINETO = 0x0213;
inline constexpr WORD META_MOVETO = 0x0214;
inline constexpr WORD META_INTERSECTCLIPRECT = 0x0416;
inline constexpr WORD META_PATBLT = 0x061D;
inline constexpr WORD META_SAVEDC = 0x001E;
inline constexpr DWORD PATCOPY = 0x00F00021;

// The surface a context draws into (null for none) and its canvas: where its logical
// coordinates land and what its clip allows.
Surface* targetSurface(HDC dc);
Canvas canvasOf(HDC dc);

// A COLORREF as a surface pixel (0x00RRGGBB), palette indices through the context's palette.
uint32_t pixelOf(HDC dc, COLORREF colour);

// A byte of the Windows ANSI code page (1252) as a character.
char32_t ansiCharacter(unsigned char b);
// The byte of that code page that shows a character; -1 for none.
int ansiByte(char32_t c);

// The font a context draws with (never null).
GdiFont* fontOf(HDC dc);

// The display's colour depth (bits per pixel) and, on palette displays, its system palette:
// the twenty static colours at 0 to 9 and 246 to 255, the palette realized last from 10 on.
int displayDepth();
extern const PALETTEENTRY staticPaletteColours[20];
void realizeSystemPalette(const GdiPalette& palette);
// Bytes of one row of a bitmap's bits: whole 16-bit words.
int bitmapRowBytes(int width, int bitsPixel);
// A bitmap's pixels in its format, rows from the top, and back.
void readBitmapBits(const GdiBitmap& bitmap, uint8_t* bits, size_t size);
void writeBitmapBits(GdiBitmap& bitmap, const uint8_t* bits, size_t size);

} // namespace win::gdi
