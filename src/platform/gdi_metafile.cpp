// Metafile contexts: the calls made on them become records of a Windows metafile, written to its
// file a block at a time. The file is a header of nine 16-bit words, then the records, each its
// size in words (32 bits), its function (16 bits) and its parameters (16-bit words, little
// endian), and an end record. The header's file size, object table size and largest record are
// known only at the end: CloseMetaFile writes the header again over the one written first.
#include "platform/allocation.h"
#include "platform/gdi_internal.h"
#include "platform/metafile.h"
#include "platform/sequential_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

// A closed metafile: only its handle is left to release.
struct win::HMETAFILE__ {};

namespace win::gdi {

namespace {

constexpr WORD META_EOF = 0x0000;
constexpr WORD META_SELECTOBJECT = 0x012D;
constexpr WORD META_DELETEOBJECT = 0x01F0;
constexpr WORD META_CREATEPENINDIRECT = 0x02FA;
constexpr WORD META_CREATEFONTINDIRECT = 0x02FB;
constexpr WORD META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr WORD META_POLYGON = 0x0324;
constexpr WORD META_TEXTOUT = 0x0521;

// The header's type word: 1, a metafile in memory. The format's description gives 2 to a file on
// disk, but LibreOffice reads the records of a metafile only when the word is 1 (with 2 it
// refuses the file, or with a placeable header shows an empty picture); libwmf reads either.
constexpr WORD metafileType = 1;
constexpr WORD headerWords = 9;
constexpr WORD metafileVersion = 0x0300;
constexpr uint32_t recordHeaderWords = 3;
constexpr size_t blockSize = 64 * 1024;
constexpr int largestPolygon = 32767; // the point count is a signed 16-bit word

// The released handles of closed metafiles still to be deleted. Process-wide, as GDI handles are.
std::mutex closedMutex;
std::unordered_set<HMETAFILE__*>& closedMetafiles() {
    static auto* handles = new std::unordered_set<HMETAFILE__*>;
    return *handles;
}

} // namespace

struct MetafileRecorder {
    int fd = -1;
    std::string path;
    uint8_t* block = nullptr; // records not yet written
    size_t fill = 0;
    uint32_t words = headerWords; // the file's size so far
    uint32_t largestRecord = 0;
    std::vector<const HGDIOBJ__*> slots; // the object table; null: a free slot
    int error = 0;                       // errno of the first failed write; 0 none
};

namespace {

void writeAll(MetafileRecorder& m, const uint8_t* bytes, size_t count) {
    while (count > 0 && m.error == 0) {
        const long n = rtl::writeFile(m.fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m.error = n < 0 ? errno : EIO;
            return;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

void flushBlock(MetafileRecorder& m) {
    writeAll(m, m.block, m.fill);
    m.fill = 0;
}

void put16(MetafileRecorder& m, int value) {
    if (m.fill + 2 > blockSize) flushBlock(m);
    const auto v = static_cast<uint16_t>(value);
    m.block[m.fill++] = static_cast<uint8_t>(v & 0xFF);
    m.block[m.fill++] = static_cast<uint8_t>(v >> 8);
}

void put32(MetafileRecorder& m, uint32_t value) {
    put16(m, static_cast<int>(value & 0xFFFF));
    put16(m, static_cast<int>(value >> 16));
}

// The start of a record of parameterWords words of parameters.
void beginRecord(MetafileRecorder& m, WORD function, uint32_t parameterWords) {
    const uint32_t size = recordHeaderWords + parameterWords;
    m.words += size;
    m.largestRecord = std::max(m.largestRecord, size);
    put32(m, size);
    put16(m, function);
}

// The header: written first with what is known, again at the end with the totals.
void putHeader(MetafileRecorder& m) {
    put16(m, metafileType);
    put16(m, headerWords);
    put16(m, metafileVersion);
    put32(m, m.words);
    put16(m, static_cast<int>(m.slots.size()));
    put32(m, m.largestRecord);
    put16(m, 0); // members: unused
}

void releaseRecorder(MetafileRecorder* m) {
    std::free(m->block);
    delete m;
}

int slotOf(const MetafileRecorder& m, const HGDIOBJ__* object) {
    const auto it = std::find(m.slots.begin(), m.slots.end(), object);
    return it == m.slots.end() ? -1 : static_cast<int>(it - m.slots.begin());
}

// The lowest free slot, which the object now holds.
int takeSlot(MetafileRecorder& m, const HGDIOBJ__* object) {
    auto it = std::find(m.slots.begin(), m.slots.end(), nullptr);
    if (it == m.slots.end()) {
        m.slots.push_back(object);
        return static_cast<int>(m.slots.size()) - 1;
    }
    *it = object;
    return static_cast<int>(it - m.slots.begin());
}

int clamp16(LONG v) {
    return std::clamp<LONG>(v, -32768, 32767);
}

void createPenIndirect(MetafileRecorder& m, const GdiPen& pen) {
    beginRecord(m, META_CREATEPENINDIRECT, 5);
    put16(m, pen.style);
    put16(m, clamp16(pen.width));
    put16(m, 0);
    put32(m, pen.colour);
}

void createBrushIndirect(MetafileRecorder& m, const GdiBrush& brush) {
    beginRecord(m, META_CREATEBRUSHINDIRECT, 4);
    put16(m, brush.hollow ? static_cast<int>(BS_NULL) : static_cast<int>(BS_SOLID));
    put32(m, brush.colour);
    put16(m, 0); // hatch: none
}

// The font's logical form, its face name as bytes of the ANSI code page in 32 bytes.
void createFontIndirect(MetafileRecorder& m, const GdiFont& font) {
    const LOGFONTW& f = font.logFont;
    beginRecord(m, META_CREATEFONTINDIRECT, 9 + LF_FACESIZE / 2);
    for (const LONG v : {f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight})
        put16(m, clamp16(v));
    put16(m, f.lfItalic | f.lfUnderline << 8);
    put16(m, f.lfStrikeOut | f.lfCharSet << 8);
    put16(m, f.lfOutPrecision | f.lfClipPrecision << 8);
    put16(m, f.lfQuality | f.lfPitchAndFamily << 8);
    char face[LF_FACESIZE] = {};
    for (int i = 0; i < LF_FACESIZE - 1 && f.lfFaceName[i] != 0; ++i) {
        const WCHAR c = f.lfFaceName[i];
        char byte = '?';
        WideCharToMultiByte(1252, 0, &c, 1, &byte, 1, nullptr, nullptr);
        face[i] = byte;
    }
    for (int i = 0; i < LF_FACESIZE; i += 2)
        put16(m, static_cast<uint8_t>(face[i]) | static_cast<uint8_t>(face[i + 1]) << 8);
}

} // namespace

void recordWords(HDC dc, WORD function, std::initializer_list<int> parameters) {
    MetafileRecorder& m = *dc->metafile;
    beginRecord(m, function, static_cast<uint32_t>(parameters.size()));
    for (const int p : parameters) put16(m, p);
}

void recordColour(HDC dc, WORD function, COLORREF colour) {
    MetafileRecorder& m = *dc->metafile;
    beginRecord(m, function, 2);
    put32(m, colour);
}

void recordSelection(HDC dc, HGDIOBJ__* object) {
    MetafileRecorder& m = *dc->metafile;
    int slot = slotOf(m, object);
    if (slot < 0) {
        switch (object->kind) {
        case GdiKind::pen:
            createPenIndirect(m, *static_cast<GdiPen*>(object));
            break;
        case GdiKind::brush:
            createBrushIndirect(m, *static_cast<GdiBrush*>(object));
            break;
        case GdiKind::font:
            createFontIndirect(m, *static_cast<GdiFont*>(object));
            break;
        default:
            return;
        }
        slot = takeSlot(m, object);
    }
    beginRecord(m, META_SELECTOBJECT, 1);
    put16(m, slot);
}

void recordDeletion(HDC dc, const HGDIOBJ__* object) {
    MetafileRecorder& m = *dc->metafile;
    const int slot = slotOf(m, object);
    if (slot < 0) return;
    beginRecord(m, META_DELETEOBJECT, 1);
    put16(m, slot);
    m.slots[static_cast<size_t>(slot)] = nullptr;
}

BOOL recordPolygon(HDC dc, const POINT* points, int count) {
    if (points == nullptr || count < 2 || count > largestPolygon) return FALSE;
    MetafileRecorder& m = *dc->metafile;
    beginRecord(m, META_POLYGON, 1 + 2 * static_cast<uint32_t>(count));
    put16(m, count);
    for (int i = 0; i < count; ++i) {
        put16(m, clamp16(points[i].x));
        put16(m, clamp16(points[i].y));
    }
    return TRUE;
}

BOOL recordText(HDC dc, int x, int y, std::span<const char> bytes) {
    if (bytes.size() > largestPolygon) return FALSE;
    MetafileRecorder& m = *dc->metafile;
    const auto n = static_cast<uint32_t>(bytes.size());
    beginRecord(m, META_TEXTOUT, 1 + (n + 1) / 2 + 2);
    put16(m, static_cast<int>(n));
    for (uint32_t i = 0; i < n; i += 2) {
        const auto second = i + 1 < n ? static_cast<uint8_t>(bytes[i + 1]) : 0;
        put16(m, static_cast<uint8_t>(bytes[i]) | second << 8);
    }
    put16(m, clamp16(y));
    put16(m, clamp16(x));
    return TRUE;
}

void abandonMetafile(HDC dc) {
    MetafileRecorder* m = std::exchange(dc->metafile, nullptr);
    if (m == nullptr) return;
    ::close(m->fd);
    ::unlink(m->path.c_str());
    releaseRecorder(m);
}

} // namespace win::gdi

namespace win {

using namespace gdi;

HDC CreateMetaFileA(LPCSTR fileName) {
    if (fileName == nullptr) return nullptr;
    auto* block = static_cast<uint8_t*>(rtl::allocateZeroed(blockSize, 1));
    if (block == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    // The name is one the caller chose as free: a file made meanwhile is not written over.
    const int fd = rtl::openForWriting(fileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::free(block);
        errno = error;
        return nullptr;
    }
    auto* m = new MetafileRecorder;
    m->fd = fd;
    m->path = fileName;
    m->block = block;
    putHeader(*m);
    auto dc = std::make_unique<HDC__>();
    dc->metafile = m;
    dc->state = defaultState();
    holdState(dc->state);
    return registerDc(std::move(dc));
}

HMETAFILE CloseMetaFile(HDC handle) {
    HDC dc = liveDc(handle);
    if (dc == nullptr || dc->metafile == nullptr) return nullptr;
    MetafileRecorder* m = std::exchange(dc->metafile, nullptr);
    DeleteDC(dc);
    beginRecord(*m, META_EOF, 0);
    flushBlock(*m);
    // The header again, now with the totals, over the first one.
    if (m->error == 0 && ::lseek(m->fd, 0, SEEK_SET) != 0) m->error = errno;
    putHeader(*m);
    flushBlock(*m);
    if (::close(m->fd) != 0 && m->error == 0) m->error = errno;
    const int error = m->error;
    if (error != 0) ::unlink(m->path.c_str());
    releaseRecorder(m);
    if (error != 0) {
        errno = error;
        return nullptr;
    }
    auto* closed = new HMETAFILE__;
    std::lock_guard lock(closedMutex);
    closedMetafiles().insert(closed);
    return closed;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
    std::lock_guard lock(closedMutex);
    if (closedMetafiles().erase(metafile) == 0) return FALSE;
    delete metafile;
    return TRUE;
}

BOOL SetWindowOrgEx(HDC handle, int x, int y, POINT* previous) {
    HDC dc = liveDc(handle);
    if (dc == nullptr || dc->metafile == nullptr) return FALSE;
    if (previous != nullptr) *previous = {0, 0};
    recordWords(dc, META_SETWINDOWORG, {y, x});
    return TRUE;
}

BOOL SetWindowExtEx(HDC handle, int x, int y, SIZE* previous) {
    HDC dc = liveDc(handle);
    if (dc == nullptr || dc->metafile == nullptr) return FALSE;
    if (previous != nullptr) *previous = {1, 1};
    recordWords(dc, META_SETWINDOWEXT, {y, x});
    return TRUE;
}

} // namespace win
