// Icons and bitmaps from files: LoadImageW reads .ico files (entries stored as device-
// independent bitmaps or as PNG) and .bmp files; icons are drawn with their transparency.
// Everything read from a file is bounds-checked: a damaged file fails to load, nothing more.
#pragma once

#include "platform/gdi.h"
#include "platform/surface.h"
#include "platform/window.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace win {

using HANDLE = void*;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;

inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;  // black where the icon is opaque, white where it is transparent
    HBITMAP hbmColor; // the colours; every icon has one, whatever its file stored
};

// With LR_LOADFROMFILE, `name` is a file: IMAGE_ICON gives an HICON of width x height
// (the entry nearest that size, scaled to it; with both 0 the entry nearest the standard
// icon size, in its own size; with LR_DEFAULTSIZE and 0 the standard icon size), IMAGE_BITMAP
// gives an HBITMAP. Null when the file cannot be read or is damaged; there are no resources.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
// New bitmaps of the icon's colours and mask, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
// Draws the icon blended over what is there, scaled to width x height (0: its own size, or
// the standard size with DI_DEFAULTSIZE).
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                HBRUSH flickerFreeBrush, UINT flags);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// The decoding itself, for tests and fuzzing.
enum class ImageStatus {
    ok,
    cannotOpen,  // the file cannot be read
    wrongKind,   // not an icon (or not a bitmap) file
    truncated,   // the data end before what they announce
    unsupported, // a valid file of a kind not read here
    badData,     // inconsistent sizes, offsets or contents
    tooLarge,    // more pixels than an image may have
};
const char* imageStatusText(ImageStatus status);

// An image with its opacity, 0 (transparent) to 255, one byte per pixel.
struct IconImage {
    Surface colour;
    std::vector<uint8_t> alpha;
};
ImageStatus decodeIcon(std::span<const uint8_t> bytes, int width, int height, IconImage& out);
ImageStatus decodeBitmapFile(std::span<const uint8_t> bytes, Surface& out);
// A file's bytes, up to a bound that no image file of ours needs.
ImageStatus readImageFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace win
