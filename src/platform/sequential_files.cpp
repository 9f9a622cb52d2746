#include "platform/sequential_files.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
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
constexpr int tabWidth = 8;

struct Unit {
    int fd = -1;
    std::string path;
    Form form = Form::Formatted;
    dev_t device = 0;
    ino_t inode = 0;
    off_t position = 0;
    // Start of every record read or written since the open or the last rewind, for stepping back.
    std::vector<off_t> recordStarts;
    bool afterEnd = false;
    // Bytes of the file from bufferStart on, as last read.
    std::vector<char> buffer;
    off_t bufferStart = 0;
    size_t bufferFill = 0;
};

std::mutex unitsMutex;
std::map<int, Unit> units;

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

int closeLocked(int unit, CloseStatus status) {
    Unit* u = findUnit(unit);
    if (u == nullptr) return statusOk;
    int result = statusOk;
    if (::close(u->fd) != 0) result = errno;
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
    u.buffer.resize(readChunk);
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

// Writes one record at the current position, which then becomes the end of the file.
int writeBytes(Unit& u, std::string_view bytes) {
    u.bufferFill = 0;
    struct stat st;
    if (fstat(u.fd, &st) != 0) return errno;
    if (S_ISREG(st.st_mode) && st.st_size > u.position && ::ftruncate(u.fd, u.position) != 0)
        return errno;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::pwrite(u.fd, bytes.data() + done, bytes.size() - done,
                             u.position + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += static_cast<size_t>(n);
    }
    u.recordStarts.push_back(u.position);
    u.position += static_cast<off_t>(done);
    u.afterEnd = false;
    return statusOk;
}

// The bytes of the next line without its LF.
int readRawLine(Unit& u, std::string& raw) {
    raw.clear();
    off_t offset = u.position;
    bool any = false;
    for (;;) {
        const char* data;
        size_t avail;
        if (int status = fetch(u, offset, data, avail)) return status;
        if (avail == 0) break;
        any = true;
        const char* lf = static_cast<const char*>(std::memchr(data, '\n', avail));
        size_t take = lf != nullptr ? static_cast<size_t>(lf - data) : avail;
        raw.append(data, take);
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
    u.recordStarts.push_back(u.position);
    u.position = offset;
    return statusOk;
}

// CR dropped wherever it stands, TAB expanded to the next multiple of 8 columns.
void applyLineConventions(std::string_view raw, std::string& line) {
    line.clear();
    line.reserve(raw.size());
    for (char c : raw) {
        if (c == '\r') continue;
        if (c == '\t') {
            line.append(tabWidth - line.size() % tabWidth, ' ');
        } else {
            line += c;
        }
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
    std::string raw;
    status = readRawLine(*u, raw);
    if (status == statusOk) applyLineConventions(raw, line);
    return status;
}

} // namespace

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

    int flags = O_RDWR | O_CLOEXEC;
    if (status == OpenStatus::New) flags |= O_CREAT | O_EXCL;
    if (status == OpenStatus::Unknown) flags |= O_CREAT;
    int fd = ::open(path.c_str(), flags, 0666);
    // A file that may only be read is still connected; writing to it then fails.
    if (fd < 0 && (errno == EACCES || errno == EROFS) && status != OpenStatus::New)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    u->position = 0;
    u->recordStarts.clear();
    u->afterEnd = false;
    return statusOk;
}

int backspaceUnit(int unit) {
    std::lock_guard lock(unitsMutex);
    Unit* u = findUnit(unit);
    if (u == nullptr) return statusNotConnected;
    if (u->afterEnd) {
        u->afterEnd = false;
    } else if (!u->recordStarts.empty()) {
        u->position = u->recordStarts.back();
        u->recordStarts.pop_back();
    }
    return statusOk;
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
    std::string record;
    record.reserve(line.size() + 2);
    record.append(line).append("\r\n");
    return writeBytes(*u, record);
}

int readRecord(int unit, std::span<std::byte> bytes, int* recordLength) {
    std::lock_guard lock(unitsMutex);
    int status;
    Unit* u = unformattedUnit(unit, status);
    if (u == nullptr) return status;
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
    u->recordStarts.push_back(start);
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
    std::string record(sizeof length, '\0');
    std::memcpy(record.data(), &length, sizeof length);
    record.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    record.append(reinterpret_cast<const char*>(&length), sizeof length);
    return writeBytes(*u, record);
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

} // namespace rtl
