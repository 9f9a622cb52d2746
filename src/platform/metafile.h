// Metafiles: a device context that records the drawing calls made on it into a file in the
// Windows metafile format instead of drawing them. The calls it records, in the order they are
// made: SetMapMode, SetWindowOrgEx, SetWindowExtEx, the selection of pens, brushes and fonts
// (each object recorded once, when first selected, into the lowest free slot of the metafile's
// object table), DeleteObject of a recorded object, SetTextColor, SetBkMode, MoveToEx, LineTo,
// Polygon, FillRect, SaveDC, RestoreDC, IntersectClipRect and TextOutA/TextOutW. Text cannot be
// measured in a metafile context: GetTextMetrics and GetTextExtentPoint32 fail there (measure in
// a screen context holding the same font).
#pragma once

#include "platform/gdi.h"

namespace win {

struct HMETAFILE__;
using HMETAFILE = HMETAFILE__*;

inline constexpr int MM_ANISOTROPIC = 8;

// A context recording into a new file of that name; null when the file cannot be created (it
// exists already: errno EEXIST) or there is no memory for the recording (errno ENOMEM).
HDC CreateMetaFileA(LPCSTR fileName);
// Ends the recording: the end record and the header (the file's size, the size of its object
// table, its largest record) are written and the context is deleted. Null when any byte of the
// file could not be written; the unfinished file is then removed.
HMETAFILE CloseMetaFile(HDC dc);
// Releases the handle; the file stays.
BOOL DeleteMetaFile(HMETAFILE metafile);

// The window origin and extent of a metafile's logical coordinates; FALSE on other contexts,
// whose logical units are pixels.
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);

} // namespace win
