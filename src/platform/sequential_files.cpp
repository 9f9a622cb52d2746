#include "platform/sequential_files.h"

#include "platform/allocation.h"
#include "platform/file_names.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

static_assert(std::endian::native == std::endian::little,
              "unformatted records hold little-endian values");

namespace {

constexpr size_t readChunk = readChunkBytes;
constexpr size_t writeBlock = writeBlockBytes;
constexpr int tabWidth = 8;

struct Unit {
    int fd = -1;
    std::string path;
    Form form = Form::Formatted;
    dev_t device = 0;
    ino_t inode = 0;
    off_t position = 0;
    bool afterEnd = false;
    // Bytes of the file from bufferStart on, as last read.
    std::vector<char> buffer;
    off_t bufferStart = 0;
    size_t bufferFill = 0;
    // The refusal of write access (EACCES, EROFS) of a file connected for reading only.
    int writeRefused = 0;
    // Records written behind: their bytes, not yet in the file, belong at pendingStart.
    bool writeBehind = false;
    std::string pending;
    off_t pendingStart = 0;
    // A unit opened to replace a file writes into a temporary file (path) beside it, which
    // takes the file's name (replaces) when the unit is closed, or into a device in place
    // (replaces empty). The first failed write is kept: the close reports it, and such a
    // file never takes the name.
    bool replacing = false;
    std::string replaces;
    int writeFailure = 0;
};

std::mutex unitsMutex;
std::map<int, Unit> units;

// Injected faults: bytes that may still be written (negative: no limit) and the error after
// them; names whose opening for writing is refused, and with what.
long long writeBudget = -1;
int writeFaultError = ENOSPC;
long long readBudget = -1; // bytes that may still be read, as writeBudget
int readFaultError = EIO;
std::map<std::string, int, std::less<>> refusedNames;
int renameFaultError = 0;

ssize_t writeAt(int fd, const char* data, size_t size, off_t offset) {
    if (writeBudget >= 0) {
        if (writeBudget == 0) {
            errno = writeFaultError;
            return -1;
        }
        size = std::min(size, static_cast<size_t>(writeBudget));
    }
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n > 0 && writeBudget >= 0) writeBudget -= n;
    return n;
}

ssize_t readAt(int fd, char* data, size_t size, off_t offset) {
    if (readBudget >= 0) {
        if (readBudget == 0) {
            errno = readFaultError;
            return -1;
        }
        size = std::min(size, static_cast<size_t>(readBudget));
    }
    const ssize_t n = ::pread(fd, data, size, offset);
    if (n > 0 && readBudget >= 0) readBudget -= n;
    return n;
}

// The injected refusal of writing to the named file, or 0.
int refusal(const std::string& path) {
    auto it = refusedNames.find(path);
    return it == refusedNames.end() ? 0 : it->second;
}

// A refused name is refused for writing, but a file that must be new and exists is
// reported as existing, as the system does.
int openPath(const std::string& path, int flags) {
    if ((flags & (O_RDWR | O_WRONLY)) != 0)
        if (int refused = refusal(path)) {
            struct stat st;
            const bool exists = stat(path.c_str(), &st) == 0;
            errno = (flags & O_EXCL) != 0 && exists ? EEXIST : refused;
            return -1;
        }
    return ::open(path.c_str(), flags, 0666);
}

// The file system's name of a file named by the program.
std::string systemPath(std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return win::filenames::systemFromLatin1(name);
}

// ENOENT does not say whether the file or a directory on its path is missing: the parent
// directory tells them apart.
int missingFileStatus(const std::string& path, int error) {
    if (error == ENOTDIR) return statusPathNotFound;
    size_t slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    struct stat st;
    if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return statusFileNotFound;
    return statusPathNotFound;
}

// Creates the temporary file that a unit replacing the file at path writes into: a new file
// beside the file replaced (through a symbolic link, the file it names), with that file's
// permissions. On success path becomes the temporary file and replaces the file replaced,
// except for a file that is no regular file (a device, a pipe): that one is written in
// place, and fd stays -1. A file that may only be read is refused here, before anything is
// written.
int createReplacement(std::string& path, std::string& replaces, int& fd) {
    std::string target = path;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        if (char* named = realpath(path.c_str(), nullptr)) {
            target = named;
            std::free(named);
        }
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    if (exists && !S_ISREG(st.st_mode)) return statusOk;
    if (int refused = refusal(target)) return refused;
    if (exists && ::access(target.c_str(), W_OK) != 0) return errno;
    const size_t slash = target.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A hidden name that stays within the longest file name the system allows.
    const std::string stem = target.substr(0, nameStart) + "." + target.substr(nameStart, 200) +
                             "." + std::to_string(getpid()) + "-";
    static unsigned temporaries = 0;
    std::string temporary;
    do {
        temporary = stem + std::to_string(temporaries++) + ".tmp";
        fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EEXIST);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? missingFileStatus(target, errno) : errno;
    if (exists) ::fchmod(fd, st.st_mode & 07777);
    path = std::move(temporary);
    replaces = std::move(target);
    return statusOk;
}

Unit* findUnit(int unit) {
    auto it = units.find(unit);
    return it == units.end() ? nullptr : &it->second;
}

int unitHolding(const struct stat& st) {
    for (const auto& [number, u] : units)
        if (u.device == st.st_dev && u.inode == st.st_ino) return number;
    return -1;
}

// Sends size bytes at data to the file at pendingStart. On a failure the unit stands after
// the bytes that reached it, and the rest is dropped.
int sendBytes(Unit& u, const char* data, size_t size) {
    size_t done = 0;
    int result = statusOk;
    while (done < size) {
        ssize_t n =
            writeAt(u.fd, data + done, size - done, u.pendingStart + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = errno;
            if (u.writeFailure == 0) u.writeFailure = result;
            u.position = u.pendingStart + static_cast<off_t>(done);
            break;
        }
        done += static_cast<size_t>(n);
    }
    return result;
}

// Sends the records written behind to the file, as sendBytes.
int flushPending(Unit& u) {
    const int result = sendBytes(u, u.pending.data(), u.pending.size());
    u.pending.clear();
    return result;
}

// The temporary file of a replacing unit takes the name of the file it replaces when it is
// kept and every write reached it; otherwise it is removed, and that file stays as it was. A
// device written in place is neither renamed nor removed.
int finishReplacing(const Unit& u, CloseStatus status, int result) {
    if (u.replaces.empty()) return result;
    if (status == CloseStatus::Keep && result == statusOk &&
        ::rename(u.path.c_str(), u.replaces.c_str()) != 0)
        result = errno;
    if (status == CloseStatus::Delete || result != statusOk) ::unlink(u.path.c_str());
    return result;
}

int closeLocked(int unit, CloseStatus status) {
    Unit* u = findUnit(unit);
    if (u == nullptr) return statusOk;
    int result = flushPending(*u);
    if (::close(u->fd) != 0 && result == statusOk) result = errno;
    if (u->replacing) {
        if (result == statusOk) result = u->writeFailure;
        result = finishReplacing(*u, status, result);
    } else if (status == CloseStatus::Delete && ::unlink(u->path.c_str()) != 0) {
        result = errno;
    }
    units.erase(unit);
    return result;
}

// Points data at the file's bytes from offset on (avail of them; 0 at the end of the file).
int fetch(Unit& u, off_t offset, const char*& data, size_t& avail) {
    if (offset >= u.bufferStart && offset < u.bufferStart + static_cast<off_t>(u.bufferFill)) {
        size_t skip = static_cast<size_t>(offset - u.bufferStart);
        data = u.buffer.data() + skip;
        avail = u.bufferFill - skip;
        return statusOk;
    }
    if (u.buffer.size() < readChunk) {
        if (!allocationGranted()) return ENOMEM;
        u.buffer.resize(readChunk);
    }
    ssize_t n;
    do n = readAt(u.fd, u.buffer.data(), readChunk, offset);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        u.bufferFill = 0;
        return errno;
    }
    u.bufferStart = offset;
    u.bufferFill = static_cast<size_t>(n);
    data = u.buffer.data();
    avail = u.bufferFill;
    return statusOk;
}

// Copies up to size bytes from offset; *got tells how many the file held.
int readBytes(Unit& u, off_t offset, void* dst, size_t size, size_t* got) {
    *got = 0;
    while (*got < size) {
        const char* data;
        size_t avail;
        if (int status = fetch(u, offset + static_cast<off_t>(*got), data, avail)) return status;
        if (avail == 0) break;
        size_t n = std::min(avail, size - *got);
        if (dst != nullptr) std::memcpy(static_cast<char*>(dst) + *got, data, n);
        *got += n;
    }
    return statusOk;
}

// Cuts the file at the current position, where the next record goes, so that it becomes the
// last one.
int endFileHere(Unit& u) {
    struct stat st;
    if (fstat(u.fd, &st) != 0) return errno;
    if (S_ISREG(st.st_mode) && st.st_size > u.position && ::ftruncate(u.fd, u.position) != 0)
        return errno;
    return statusOk;
}

// Writes one record, made of its parts, at the current position, which then becomes the end
// of the file.
int appendRecord(Unit& u, std::initializer_list<std::string_view> parts) {
    if (u.writeRefused != 0) return u.writeRefused;
    size_t size = u.pending.size();
    for (std::string_view part : parts) size += part.size();
    // A block of a block's size or more, with nothing pending, goes to the file as it is.
    if (size >= writeBlock && u.pending.empty() && parts.size() == 1) {
        u.bufferFill = 0;
        u.afterEnd = false;
        if (int status = endFileHere(u)) return status;
        u.pendingStart = u.position;
        u.position = u.pendingStart + static_cast<off_t>(size);
        return sendBytes(u, parts.begin()->data(), size);
    }
    // The record goes whole into the pending bytes, or not at all.
    if (size > u.pending.capacity()) {
        if (!allocationGranted()) return ENOMEM;
        u.pending.reserve(u.writeBehind ? writeBlock + size : size);
    }
    u.bufferFill = 0;
    u.afterEnd = false;
    if (u.pending.empty()) {
        if (int status = endFileHere(u)) return status;
        u.pendingStart = u.position;
    }
    for (std::string_view part : parts) u.pending.append(part);
    u.position = u.pendingStart + static_cast<off_t>(u.pending.size());
    if (u.writeBehind && u.pending.size() < writeBlock) return statusOk;
    return flushPending(u);
}

// A record that was not written is a failure of the unit that sticks.
int writeBytes(Unit& u, std::initializer_list<std::string_view> parts) {
    const int status = appendRecord(u, parts);
    if (status != statusOk && u.writeFailure == 0) u.writeFailure = status;
    return status;
}

// The byte at offset, or -1 beyond the end of the file.
int byteAt(Unit& u, off_t offset, int& byte) {
    const char* data;
    size_t avail;
    if (int status = fetch(u, offset, data, avail)) return status;
    byte = avail > 0 ? static_cast<unsigned char>(data[0]) : -1;
    return statusOk;
}

// The last LF or CR of the n bytes at data, or null.
const char* lastLineEnd(const char* data, size_t n) {
    const auto* lf = static_cast<const char*>(memrchr(data, '\n', n));
    const size_t from = lf != nullptr ? static_cast<size_t>(lf - data) + 1 : 0;
    const auto* cr = static_cast<const char*>(memrchr(data + from, '\r', n - from));
    return cr != nullptr ? cr : lf;
}

// The start of the formatted record that ends at end: just after the line end before it.
int formattedRecordStart(Unit& u, off_t end, off_t& start) {
    off_t p = end;
    // The record's own line end (LF, CR LF or CR) is not the one looked for.
    for (const int ending : {'\n', '\r'}) {
        int byte = -1;
        if (p > 0)
            if (int status = byteAt(u, p - 1, byte)) return status;
        if (byte == ending) --p;
    }
    while (p > 0) {
        off_t from = std::max<off_t>(0, p - static_cast<off_t>(readChunk));
        const char* data;
        size_t avail;
        if (int status = fetch(u, from, data, avail)) return status;
        size_t n = std::min(avail, static_cast<size_t>(p - from));
        if (const char* found = lastLineEnd(data, n)) {
            start = from + (found - data) + 1;
            return statusOk;
        }
        p = from;
    }
    start = 0;
    return statusOk;
}

// The start of the unformatted record that ends at end, from the length that closes it.
int unformattedRecordStart(Unit& u, off_t end, off_t& start) {
    int32_t tail = 0;
    size_t got;
    if (end < static_cast<off_t>(2 * sizeof tail)) return statusDamagedRecord;
    if (int status = readBytes(u, end - static_cast<off_t>(sizeof tail), &tail, sizeof tail, &got))
        return status;
    off_t head = end - static_cast<off_t>(2 * sizeof tail) - tail;
    if (got < sizeof tail || tail < 0 || head < 0) return statusDamagedRecord;
    start = head;
    return statusOk;
}

// The first CR or TAB from p on, or end. Eight characters at a time: a byte equal to one of
// them becomes a zero byte, whose lowest one is found exactly.
const char* specialCharacter(const char* p, const char* end) {
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    auto zeroBytes = [](uint64_t x) { return (x - ones) & ~x & highs; };
    for (uint64_t word; end - p >= 8; p += 8) {
        std::memcpy(&word, p, 8);
        const uint64_t found = zeroBytes(word ^ (ones * '\r')) | zeroBytes(word ^ (ones * '\t'));
        if (found != 0) return p + std::countr_zero(found) / 8;
    }
    while (p < end && *p != '\r' && *p != '\t') ++p;
    return p;
}

// Where a line is read to: a string, or a caller's characters.
struct StringLine {
    std::string& text;
    void clear() { text.clear(); }
    size_t size() const { return text.size(); }
    void append(const char* p, size_t n) { text.append(p, n); }
    void appendBlanks(size_t n) { text.append(n, ' '); }
};

struct CharsLine {
    std::span<char> chars;
    size_t& length;
    void clear() { length = 0; }
    size_t size() const { return length; }
    // The builder never appends more than fits.
    void append(const char* p, size_t n) {
        std::copy_n(p, n, chars.data() + length);
        length += n;
    }
    void appendBlanks(size_t n) {
        std::fill_n(chars.data() + length, n, ' ');
        length += n;
    }
};

// A line as it is read: CR and LF gone, TABs expanded to the next multiple of 8 columns,
// and at most `most` characters kept, so that a line without end costs no more memory than
// that. The text between such characters is copied in one piece (most lines hold none, or
// end in one CR).
template <class Line> class LineBuilder {
public:
    LineBuilder(Line line, size_t most) : line_(line), most_(most) { line_.clear(); }

    // Adds [p, end), which holds no LF; stops at a CR, which ends the line, and returns it
    // (else end).
    const char* add(const char* p, const char* end) {
        while (p < end) {
            const char* q = specialCharacter(p, end);
            line_.append(p, fitting(static_cast<size_t>(q - p)));
            if (q == end || *q == '\r') return q;
            line_.appendBlanks(fitting(tabWidth - line_.size() % tabWidth));
            p = q + 1;
        }
        return end;
    }
    bool longer() const { return longer_; }

private:
    // How many of n more characters the line keeps.
    size_t fitting(size_t n) {
        const size_t room = most_ - line_.size();
        if (n <= room) return n;
        longer_ = true;
        return room;
    }

    Line line_;
    size_t most_;
    bool longer_ = false;
};

Unit* formattedUnit(int unit, int& status) {
    Unit* u = findUnit(unit);
    status = u == nullptr                 ? statusNotConnected
             : u->form != Form::Formatted ? statusInvalidRequest
                                          : statusOk;
    return status == statusOk ? u : nullptr;
}

Unit* unformattedUnit(int unit, int& status) {
    Unit* u = findUnit(unit);
    status = u == nullptr                   ? statusNotConnected
             : u->form != Form::Unformatted ? statusInvalidRequest
                                            : statusOk;
    return status == statusOk ? u : nullptr;
}

// A line ends at LF, at CR LF, or at a CR alone (as old spreadsheet files end them); a last
// line without end is still a line.
template <class Line> int readLineLocked(int unit, Line line, size_t most, bool& longer) {
    int status;
    Unit* u = formattedUnit(unit, status);
    if (u == nullptr) return status;
    if ((status = flushPending(*u))) return status;
    LineBuilder<Line> builder(line, most);
    off_t offset = u->position;
    bool any = false;
    for (bool ended = false; !ended;) {
        const char* data;
        size_t avail;
        if ((status = fetch(*u, offset, data, avail))) return status;
        if (avail == 0) break;
        any = true;
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', avail));
        const char* end = builder.add(data, lf != nullptr ? lf : data + avail);
        offset += end - data;
        if (end == data + avail) continue;
        ended = true;
        ++offset;
        if (*end != '\r') continue;
        // CR LF is one line end; the LF may lie in the next part of the file.
        int next = end + 1 < data + avail ? static_cast<unsigned char>(end[1]) : -1;
        if (end + 1 == data + avail && (status = byteAt(*u, offset, next))) return status;
        if (next == '\n') ++offset;
    }
    if (!any) {
        u->afterEnd = true;
        return statusEndOfFile;
    }
    u->position = offset;
    longer = builder.longer();
    return statusOk;
}

} // namespace

std::string statusText(int status) {
    switch (status) {
    case statusOk:
        return "No error";
    case statusEndOfFile:
        return "End of file";
    case statusPathNotFound:
        return "Path not found";
    case statusShortRecord:
        return "Line shorter than the characters asked for";
    case statusFileExists:
        return "File exists";
    case statusFileConnectedElsewhere:
        return "File already open on another unit";
    default:
        return std::strerror(status);
    }
}

FileInquiry inquireFile(std::string_view name) {
    std::string path = systemPath(name);
    FileInquiry result;
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return result;
    result.exists = !S_ISDIR(st.st_mode);
    std::lock_guard lock(unitsMutex);
    result.unit = unitHolding(st);
    result.connected = result.unit >= 0;
    return result;
}

bool isConnected(int unit) {
    std::lock_guard lock(unitsMutex);
    return findUnit(unit) != nullptr;
}

int openUnit(int unit, std::string_view name, OpenStatus status, Form form) {
    if (unit < 0) return statusInvalidRequest;
    std::string path = systemPath(name);
    std::lock_guard lock(unitsMutex);
    closeLocked(unit, CloseStatus::Keep);

    struct stat st;
    if (!path.empty() && stat(path.c_str(), &st) == 0 && unitHolding(st) >= 0)
        return statusFileConnectedElsewhere;

    // The unit's entry is the layer's own allocation.
    if (!allocationGranted()) return ENOMEM;
    int fd = -1;
    std::string replaces;
    if (status == OpenStatus::Replace)
        if (int error = createReplacement(path, replaces, fd)) return error;
    int flags = O_RDWR | O_CLOEXEC;
    if (status == OpenStatus::New) flags |= O_CREAT | O_EXCL;
    if (status == OpenStatus::Unknown || status == OpenStatus::Replace) flags |= O_CREAT;
    if (fd < 0) fd = openPath(path, flags);
    // A file that may only be read is still connected; writing to it then gives the refusal.
    // A file that could be neither created nor read is refused for that reason.
    int writeRefused = 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS) && status != OpenStatus::New) {
        writeRefused = errno;
        fd = openPath(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) errno = writeRefused;
    }
    if (fd < 0) {
        int error = errno;
        if (error == EEXIST && status == OpenStatus::New) return statusFileExists;
        if (error == ENOENT || error == ENOTDIR) return missingFileStatus(path, error);
        return error;
    }
    if (fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        if (!replaces.empty()) ::unlink(path.c_str());
        return error;
    }
    Unit& u = units[unit];
    u.fd = fd;
    u.path = path;
    u.form = form;
    u.device = st.st_dev;
    u.inode = st.st_ino;
    u.writeRefused = writeRefused;
    u.replacing = status == OpenStatus::Replace;
    u.replaces = std::move(replaces);
    return statusOk;
}

int closeUnit(int unit, CloseStatus status) {
    std::lock_guard lock(unitsMutex);
    return closeLocked(unit, status);
}

void closeAllUnits() {
    std::lock_guard lock(unitsMutex);
    while (!units.empty()) closeLocked(units.begin()->first, CloseStatus::Keep);
}

int rewindUnit(int unit) {
    std::lock_guard lock(unitsMutex);
    Unit* u = findUnit(unit);
    if (u == nullptr) return statusNotConnected;
    int status = flushPending(*u);
    u->position = 0;
    u->afterEnd = false;
    return status;
}

// The record before the position is found in the file itself (the LF before a line, the
// length that closes a record of bytes), so that nothing grows with the records passed.
int backspaceUnit(int unit) {
    std::lock_guard lock(unitsMutex);
    Unit* u = findUnit(unit);
    if (u == nullptr) return statusNotConnected;
    if (int status = flushPending(*u)) return status;
    if (u->afterEnd) {
        u->afterEnd = false;
        return statusOk;
    }
    if (u->position == 0) return statusOk;
    off_t start = 0;
    int status = u->form == Form::Formatted ? formattedRecordStart(*u, u->position, start)
                                            : unformattedRecordStart(*u, u->position, start);
    if (status == statusOk) u->position = start;
    return status;
}

int setWriteBehind(int unit, bool on) {
    std::lock_guard lock(unitsMutex);
    Unit* u = findUnit(unit);
    if (u == nullptr) return statusNotConnected;
    int status = flushPending(*u);
    u->writeBehind = on;
    return status;
}

int flushUnit(int unit) {
    std::lock_guard lock(unitsMutex);
    Unit* u = findUnit(unit);
    return u == nullptr ? statusNotConnected : flushPending(*u);
}

int readLine(int unit, std::string& line) {
    bool longer = false;
    return readLine(unit, line, std::string::npos, longer);
}

int readLine(int unit, std::string& line, size_t most, bool& longer) {
    std::lock_guard lock(unitsMutex);
    longer = false;
    return readLineLocked(unit, StringLine{line}, most, longer);
}

int readLine(int unit, std::span<char> line, size_t& length, bool& longer) {
    std::lock_guard lock(unitsMutex);
    longer = false;
    length = 0;
    return readLineLocked(unit, CharsLine{line, length}, line.size(), longer);
}

int readChars(int unit, std::span<char> chars) {
    std::string line;
    bool longer = false;
    int status = readLine(unit, line, chars.size(), longer);
    if (status != statusOk) return status;
    // copy_n, unlike memcpy, accepts the null pointer of an empty destination.
    std::copy_n(line.data(), line.size(), chars.data());
    return line.size() < chars.size() ? statusShortRecord : statusOk;
}

int readRaw(int unit, std::span<char> bytes, size_t& got) {
    std::lock_guard lock(unitsMutex);
    got = 0;
    int status;
    Unit* u = formattedUnit(unit, status);
    if (u == nullptr) return status;
    if ((status = flushPending(*u))) return status;
    while (got < bytes.size()) {
        const ssize_t n = readAt(u->fd, bytes.data() + got, bytes.size() - got,
                                 u->position + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    u->position += static_cast<off_t>(got);
    if (got == 0) u->afterEnd = true;
    return statusOk;
}

// The part of the block not yet handed out moves to its front, and the rest is filled.
int LineBlocks::refill(int unit) {
    if (begin_ > 0) {
        std::memmove(raw_.data(), raw_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    size_t got = 0;
    if (int status = readRaw(unit, {raw_.data() + end_, raw_.size() - end_}, got)) return status;
    end_ += got;
    if (got == 0) atEnd_ = true;
    return statusOk;
}

// A line without TAB that lies whole in the block is handed out in place. Any other line is
// made by the builder of readLine: from its TAB on, or from the start of a line that fills the
// whole block (only its first `most` characters are kept, however long it is).
int LineBlocks::next(int unit, size_t most, std::string_view& line, bool& longer) {
    longer = false;
    if (raw_.empty()) {
        if (!allocationGranted()) return ENOMEM;
        raw_.resize(lineBlockBytes);
    }
    LineBuilder<StringLine> builder(StringLine{built_}, most);
    bool building = false;
    for (;;) {
        char* const block = raw_.data();
        const char* data = block + begin_;
        const char* end = block + end_;
        const auto* lf = static_cast<const char*>(std::memchr(data, '\n', end_ - begin_));
        const char* stop = lf != nullptr ? lf : end;
        // The first CR of the line, or stop.
        const char* cr = building ? builder.add(data, stop) : specialCharacter(data, stop);
        if (cr < stop && *cr == '\t') {
            building = true;
            cr = builder.add(data, stop);
        }
        const char* next = nullptr;
        if (cr < stop) {
            // CR LF is one line end; the LF may lie in the next block.
            if (cr + 1 < end)
                next = cr + 1 + (cr[1] == '\n' ? 1 : 0);
            else if (atEnd_)
                next = cr + 1;
        } else if (lf != nullptr) {
            next = lf + 1;
        } else if (atEnd_) {
            if (data == end && !building) return statusEndOfFile;
            next = end;
        }
        if (next != nullptr) {
            const size_t length = static_cast<size_t>(cr - data);
            line = building ? std::string_view(built_)
                            : std::string_view(data, std::min(length, most));
            longer = building ? builder.longer() : length > most;
            begin_ = static_cast<size_t>(next - block);
            return statusOk;
        }
        // The line goes on in the next block. What the builder took is done with; a line that
        // fills the whole block goes to the builder, all but a CR that ends the block.
        if (!building && begin_ == 0 && end_ == raw_.size()) {
            building = true;
            cr = builder.add(data, cr);
        }
        if (building) begin_ = static_cast<size_t>(cr - block);
        if (int status = refill(unit)) return status;
    }
}

int writeLine(int unit, std::string_view line) {
    return writeLine(unit, line, {});
}

int writeLine(int unit, std::string_view line, std::string_view rest) {
    std::lock_guard lock(unitsMutex);
    int status;
    Unit* u = formattedUnit(unit, status);
    if (u == nullptr) return status;
    return writeBytes(*u, {line, rest, "\r\n"});
}

int writeLines(int unit, std::string_view lines) {
    std::lock_guard lock(unitsMutex);
    int status;
    Unit* u = formattedUnit(unit, status);
    if (u == nullptr) return status;
    return writeBytes(*u, {lines});
}

int readRecord(int unit, std::span<std::byte> bytes, int* recordLength) {
    std::lock_guard lock(unitsMutex);
    int status;
    Unit* u = unformattedUnit(unit, status);
    if (u == nullptr) return status;
    if ((status = flushPending(*u))) return status;
    off_t start = u->position;
    int32_t head = 0, tail = 0;
    size_t got;
    if ((status = readBytes(*u, start, &head, sizeof head, &got))) return status;
    if (got == 0) {
        u->afterEnd = true;
        return statusEndOfFile;
    }
    if (got < sizeof head || head < 0) return statusDamagedRecord;
    off_t body = start + static_cast<off_t>(sizeof head);
    size_t wanted = std::min(bytes.size(), static_cast<size_t>(head));
    if ((status = readBytes(*u, body, bytes.data(), wanted, &got))) return status;
    if (got < wanted) return statusDamagedRecord;
    if ((status = readBytes(*u, body + head, &tail, sizeof tail, &got))) return status;
    if (got < sizeof tail || tail != head) return statusDamagedRecord;
    u->position = body + head + static_cast<off_t>(sizeof tail);
    if (recordLength != nullptr) *recordLength = head;
    return statusOk;
}

int writeRecord(int unit, std::span<const std::byte> bytes) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX - 8)) return statusInvalidRequest;
    std::lock_guard lock(unitsMutex);
    int status;
    Unit* u = unformattedUnit(unit, status);
    if (u == nullptr) return status;
    // Each record is framed by its length before and after, so that it can be stepped over
    // in both directions.
    int32_t length = static_cast<int32_t>(bytes.size());
    std::string_view frame(reinterpret_cast<const char*>(&length), sizeof length);
    return writeBytes(*u,
                      {frame, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, frame});
}

int readValues(int unit, std::span<float> values, int* count) {
    int length = 0;
    int status = readRecord(unit, std::as_writable_bytes(values), &length);
    if (status == statusOk && count != nullptr) *count = length / static_cast<int>(sizeof(float));
    return status;
}

int writeValues(int unit, std::span<const float> values) {
    return writeRecord(unit, std::as_bytes(values));
}

long writeFile(int fd, const void* data, size_t size) {
    std::lock_guard lock(unitsMutex);
    if (writeBudget == 0) {
        errno = writeFaultError;
        return -1;
    }
    if (writeBudget > 0) size = std::min(size, static_cast<size_t>(writeBudget));
    ssize_t n = ::write(fd, data, size);
    if (n > 0 && writeBudget > 0) writeBudget -= n;
    return n;
}

int openForWriting(const char* path, int flags) {
    std::lock_guard lock(unitsMutex);
    return openPath(path, flags);
}

void failWritesAfter(long long bytes, int error) {
    std::lock_guard lock(unitsMutex);
    writeBudget = std::max(bytes, 0LL);
    writeFaultError = error;
}

void failReadsAfter(long long bytes, int error) {
    std::lock_guard lock(unitsMutex);
    readBudget = std::max(bytes, 0LL);
    readFaultError = error;
}

int renameFile(const char* from, const char* to) {
    {
        std::lock_guard lock(unitsMutex);
        if (renameFaultError != 0) return renameFaultError;
    }
    return ::rename(from, to) == 0 ? 0 : errno;
}

void failRenames(int error) {
    std::lock_guard lock(unitsMutex);
    renameFaultError = error;
}

void refuseWriting(std::string_view name, int error) {
    std::lock_guard lock(unitsMutex);
    refusedNames[systemPath(name)] = error;
}

void clearFileFaults() {
    std::lock_guard lock(unitsMutex);
    writeBudget = -1;
    readBudget = -1;
    renameFaultError = 0;
    refusedNames.clear();
}

} // namespace rtl
