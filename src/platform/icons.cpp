// Icon objects and images loaded from files: LoadImageW, GetIconInfo, DestroyIcon, DrawIconEx.
#include "platform/file_names.h"
#include "platform/gdi_internal.h"
#include "platform/images.h"
#include "platform/metrics.h"
#include "platform/window_internal.h"

#include <map>
#include <memory>
#include <mutex>

// An icon: its colours and opacity at the size it was loaded in.
struct win::HICON__ {
    // The opacity bytes run row by row from the top, so pixel (x, y) is at y * width + x; drawing
    // and GetIconInfo index them that way. Nothing here changes the image once the icon is in the
    // table.
    IconImage image;
};

namespace win {

namespace {

// Owns every icon made here. A handle is the address of its object but serves as a search key, so
// an unknown handle is looked up without being read through.
struct IconTable {
    // Guards the map, not the images: it is held for a lookup, an insertion or an erasure, never
    // while drawing.
    std::mutex mutex;
    std::map<HICON, std::unique_ptr<HICON__>> icons;
};

IconTable& iconTable() {
    static IconTable* table = new IconTable; // handles may be used while statics go
    return *table;
}

// Null for a null, unknown or destroyed handle. The lock ends with the return, so the pointer is
// good only until DestroyIcon is called for that handle.
HICON__* liveIcon(HICON icon) {
    IconTable& t = iconTable();
    std::lock_guard lock(t.mutex);
    auto it = t.icons.find(icon);
    return it == t.icons.end() ? nullptr : it->second.get();
}

// Takes the pixels by value, so the caller chooses between copying and moving them in. The surface
// of the new bitmap is replaced whole by one of the same size.
HBITMAP bitmapOf(Surface pixels) {
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, pixels.width, pixels.height);
    if (bitmap != nullptr) *bitmapSurface(bitmap) = std::move(pixels);
    return bitmap;
}

HANDLE loadIcon(const std::string& path, int width, int height, UINT flags) {
    // Only a side given as 0 is replaced. Without the flag a 0 goes on to decodeIcon, where it
    // stands for the image's own size.
    if (flags & LR_DEFAULTSIZE) {
        if (width == 0) width = GetSystemMetrics(SM_CXICON);
        if (height == 0) height = GetSystemMetrics(SM_CYICON);
    }
    std::vector<uint8_t> bytes;
    auto icon = std::make_unique<HICON__>();
    if (readImageFile(path, bytes) != ImageStatus::ok ||
        decodeIcon(bytes, width, height, icon->image) != ImageStatus::ok)
        return nullptr;
    // The address is taken before the move below, which leaves the unique_ptr empty.
    HICON handle = icon.get();
    IconTable& t = iconTable();
    // Locked only now, so that reading and decoding a file does not hold up other threads using
    // icons.
    std::lock_guard lock(t.mutex);
    t.icons[handle] = std::move(icon);
    return handle;
}

// The bitmap keeps the size stored in the file; no wanted size reaches this function.
HANDLE loadBitmap(const std::string& path) {
    std::vector<uint8_t> bytes;
    Surface pixels;
    if (readImageFile(path, bytes) != ImageStatus::ok ||
        decodeBitmapFile(bytes, pixels) != ImageStatus::ok)
        return nullptr;
    return bitmapOf(std::move(pixels));
}

} // namespace

HANDLE LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int width, int height, UINT flags) {
    if (name == nullptr || !(flags & LR_LOADFROMFILE) || width < 0 || height < 0) return nullptr;
    // Such a value is a number in a pointer's place, so it has to be turned away before toSystem
    // reads the name as text.
    if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF) return nullptr; // a resource number
    const std::string path = filenames::toSystem(name);
    if (type == IMAGE_ICON) return loadIcon(path, width, height, flags);
    if (type == IMAGE_BITMAP) return loadBitmap(path);
    return nullptr;
}

BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    HICON__* icon = liveIcon(handle);
    if (icon == nullptr || info == nullptr) return FALSE;
    const IconImage& image = icon->image;
    Surface mask(image.colour.width, image.colour.height, 0);
    // Only an opacity of 0 counts as transparent: a pixel of opacity 1 is already black in the
    // mask.
    for (size_t i = 0; i < mask.pixels.size(); ++i)
        mask.pixels[i] = image.alpha[i] == 0 ? 0x00FFFFFF : 0;
    info->fIcon = TRUE;
    info->xHotspot = static_cast<DWORD>(image.colour.width / 2);
    info->yHotspot = static_cast<DWORD>(image.colour.height / 2);
    // Copied, since the icon keeps its colours; the mask is a local and can be moved.
    info->hbmColor = bitmapOf(image.colour);
    info->hbmMask = bitmapOf(std::move(mask));
    return info->hbmColor != nullptr && info->hbmMask != nullptr;
}

BOOL DestroyIcon(HICON handle) {
    IconTable& t = iconTable();
    std::lock_guard lock(t.mutex);
    // A second call for the same handle erases nothing and gives FALSE.
    return t.icons.erase(handle) == 1 ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH,
                UINT flags) {
    HDC dc = gdi::liveDc(handle);
    HICON__* icon = liveIcon(iconHandle);
    if (dc == nullptr || icon == nullptr) return FALSE;
    const IconImage& image = icon->image;
    const int sw = image.colour.width, sh = image.colour.height;
    if (width == 0) width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : sw;
    if (height == 0) height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : sh;
    // A negative size draws nothing and still counts as success.
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return TRUE;
    const gdi::Canvas c = gdi::canvasOf(dc);
    if (c.empty()) return TRUE;
    const bool colours = (flags & DI_IMAGE) != 0, mask = (flags & DI_MASK) != 0;
    for (int dy = 0; dy < height; ++dy) {
        // Added in 64 bits, so coordinates near the limits of int cannot overflow; the clip test
        // comes before the narrowing to int.
        const long long ty = static_cast<long long>(y) + dy + c.originY;
        if (ty < c.clipTop || ty >= c.clipBottom) continue;
        // Takes the nearest source row at or above. With 32 rows drawn 64 high, dy 63 gives 63 *
        // 32 / 64 = 31, the last row, so the index stays below sh.
        const int sy = static_cast<int>(static_cast<long long>(dy) * sh / height);
        uint32_t* row = c.surface->row(static_cast<int>(ty));
        for (int dx = 0; dx < width; ++dx) {
            const long long tx = static_cast<long long>(x) + dx + c.originX;
            if (tx < c.clipLeft || tx >= c.clipRight) continue;
            const int sx = static_cast<int>(static_cast<long long>(dx) * sw / width);
            const unsigned alpha = image.alpha[static_cast<size_t>(sy) * sw + sx];
            const uint32_t pixel = image.colour.row(sy)[sx];
            // Both flags blend by opacity. DI_IMAGE alone copies the colours even where the icon
            // is transparent, DI_MASK alone paints the black and white mask, and neither leaves
            // the surface as it was.
            if (colours && mask)
                row[tx] = gdi::blendPixel(pixel, row[tx], alpha);
            else if (colours)
                row[tx] = pixel;
            else if (mask)
                row[tx] = alpha == 0 ? 0x00FFFFFF : 0;
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    // DI_NORMAL lacks DI_DEFAULTSIZE, so the zeros mean the icon's own size.
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

} // namespace win
