#include "platform/sequential_files.h"

#include "platform/allocation.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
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

constexpr size_t readChunk = 64 * 1024;
// Lines written behind reach the file in blocks of about this size.
constexpr size_t writeBlock = 64 * 1024;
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
    // A line that does not lie whole in the buffer is gathered here.
    std::string raw;
};

std::mutex unitsMutex;
std::map<int, Unit> units;

// Injected faults: bytes that may still be written (negative: no limit) and the error after
// them; names whose opening for writing is refused, and with what.
long long writeBudget = -1;
int writeFaultError = ENOSPC;
std::map<std::string, int, std::less<>> refusedNames;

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

// A refused name is refused for writing, but a file that must be new and exists is
// reported as existing, as the system does.
int openPath(const std::string& path, int flags) {
    if ((flags & (O_RDWR | O_WRONLY)) != 0)
        if (auto it = refusedNames.find(path); it != refusedNames.end()) {
            struct stat st;
            const bool exists = stat(path.c_str(), &st) == 0;
            errno = (flags & O_EXCL) != 0 && exists ? EEXIST : it->second;
            return -1;
        }
    return ::open(path.c_str(), flags, 0666);
}

std::string_view withoutTrailingBlanks(std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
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

Unit* findUnit(int unit) {
    auto it = units.find(unit);
    return it == units.end() ? nullptr : &it->second;
}

int unitHolding(const struct stat& st) {
    for (const auto& [number, u] : units)
        if (u.device == st.st_dev && u.inode == st.st_ino) return number;
    return -1;
}

// Sends the records written behind to the file. On a failure the unit stands after the bytes
// that reached it, and the rest is dropped.
int flushPending(Unit& u) {
    size_t done = 0;
    int result = statusOk;
    while (done < u.pending.size()) {
        ssize_t n = writeAt(u.fd, u.pending.data() + done, u.pending.size() - done,
                            u.pendingStart + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = errno;
            u.position = u.pendingStart + static_cast<off_t>(done);
            break;
        }
        done += static_cast<size_t>(n);
    }
    u.pending.clear();
    return result;
}

int closeLocked(int unit, CloseStatus status) {
    Unit* u = findUnit(unit);
    if (u == nullptr) return statusOk;
    int result = flushPending(*u);
    if (::close(u->fd) != 0 && result == statusOk) result = errno;
    if (status == CloseStatus::Delete && ::unlink(u->path.c_str()) != 0) result = errno;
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
    do n = ::pread(u.fd, u.buffer.data(), readChunk, offset);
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
int writeBytes(Unit& u, std::initializer_list<std::string_view> parts) {
    if (u.writeRefused != 0) return u.writeRefused;
    size_t size = u.pending.size();
    for (std::string_view part : parts) size += part.size();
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

// The bytes of the next line without its LF: a view into the read buffer when the line lies
// whole in it (the common case), else gathered in the unit's own string.
int readRawLine(Unit& u, std::string_view& raw) {
    off_t offset = u.position;
    bool any = false;
    bool gathered = false;
    for (;;) {
        const char* data;
        size_t avail;
        if (int status = fetch(u, offset, data, avail)) return status;
        if (avail == 0) break;
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', avail));
        size_t take = lf != nullptr ? static_cast<size_t>(lf - data) : avail;
        if (!any && lf != nullptr) {
            raw = {data, take};
        } else {
            if (!gathered) u.raw.clear();
            gathered = true;
            u.raw.append(data, take);
        }
        any = true;
        offset += static_cast<off_t>(take);
        if (lf != nullptr) {
            ++offset;
            break;
        }
    }
    if (!any) {
        u.afterEnd = true;
        return statusEndOfFile;
    }
    if (gathered) raw = u.raw;
    u.position = offset;
    return statusOk;
}

// The start of the formatted record that ends at end: just after the LF before it.
int formattedRecordStart(Unit& u, off_t end, off_t& start) {
    off_t p = end;
    // The record's own LF is not the one looked for.
    const char* data;
    size_t avail;
    if (p > 0) {
        if (int status = fetch(u, p - 1, data, avail)) return status;
        if (avail > 0 && data[0] == '\n') --p;
    }
    while (p > 0) {
        off_t from = std::max<off_t>(0, p - static_cast<off_t>(readChunk));
        if (int status = fetch(u, from, data, avail)) return status;
        size_t n = std::min(avail, static_cast<size_t>(p - from));
        const void* lf = memrchr(data, '\n', n);
        if (lf != nullptr) {
            start = from + (static_cast<const char*>(lf) - data) + 1;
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

// CR dropped wherever it stands, TAB expanded to the next multiple of 8 columns. The text
// between such characters is copied in one piece (most lines hold none, or end in one CR).
void applyLineConventions(std::string_view raw, std::string& line) {
    line.clear();
    const char* p = raw.data();
    const char* end = p + raw.size();
    while (p < end) {
        const char* q = specialCharacter(p, end);
        line.append(p, static_cast<size_t>(q - p));
        if (q == end) break;
        if (*q == '\t') line.append(tabWidth - line.size() % tabWidth, ' ');
        p = q + 1;
    }
}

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

int readLineLocked(int unit, std::string& line) {
    int status;
    Unit* u = formattedUnit(unit, status);
    if (u == nullptr) return status;
    if ((status = flushPending(*u))) return status;
    std::string_view raw;
    status = readRawLine(*u, raw);
    if (status == statusOk) applyLineConventions(raw, line);
    return status;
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
    std::string path(withoutTrailingBlanks(name));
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
    std::string path(withoutTrailingBlanks(name));
    std::lock_guard lock(unitsMutex);
    closeLocked(unit, CloseStatus::Keep);

    struct stat st;
    if (!path.empty() && stat(path.c_str(), &st) == 0 && unitHolding(st) >= 0)
        return statusFileConnectedElsewhere;

    // The unit's entry is the layer's own allocation.
    if (!allocationGranted()) return ENOMEM;
    int flags = O_RDWR | O_CLOEXEC;
    if (status == OpenStatus::New) flags |= O_CREAT | O_EXCL;
    if (status == OpenStatus::Unknown) flags |= O_CREAT;
    int fd = openPath(path, flags);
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
        return error;
    }
    Unit& u = units[unit];
    u.fd = fd;
    u.path = path;
    u.form = form;
    u.device = st.st_dev;
    u.inode = st.st_ino;
    u.writeRefused = writeRefused;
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
    std::lock_guard lock(unitsMutex);
    return readLineLocked(unit, line);
}

int readChars(int unit, std::span<char> chars) {
    std::lock_guard lock(unitsMutex);
    std::string line;
    int status = readLineLocked(unit, line);
    if (status != statusOk) return status;
    size_t n = std::min(line.size(), chars.size());
    // copy_n, unlike memcpy, accepts the null pointer of an empty destination.
    std::copy_n(line.data(), n, chars.data());
    return n < chars.size() ? statusShortRecord : statusOk;
}

int writeLine(int unit, std::string_view line) {
    std::lock_guard lock(unitsMutex);
    int status;
    Unit* u = formattedUnit(unit, status);
    if (u == nullptr) return status;
    return writeBytes(*u, {line, "\r\n"});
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

void failWritesAfter(long long bytes, int error) {
    std::lock_guard lock(unitsMutex);
    writeBudget = std::max(bytes, 0LL);
    writeFaultError = error;
}

void refuseWriting(std::string_view name, int error) {
    std::lock_guard lock(unitsMutex);
    refusedNames[std::string(withoutTrailingBlanks(name))] = error;
}

void clearFileFaults() {
    std::lock_guard lock(unitsMutex);
    writeBudget = -1;
    refusedNames.clear();
}

} // namespace rtl
