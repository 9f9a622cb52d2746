#include "platform/regular_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The open file under the stream: its descriptor, its size when opened and the position.
struct BoundedFile {
    int fd;
    off64_t size;
    off64_t position;
};

ssize_t readBounded(void* cookie, char* buffer, size_t size) {
    auto* f = static_cast<BoundedFile*>(cookie);
    const off64_t left = f->size - f->position;
    if (left <= 0) return 0;
    size = static_cast<size_t>(std::min<off64_t>(left, static_cast<off64_t>(size)));
    ssize_t n;
    do n = ::pread(f->fd, buffer, size, f->position);
    while (n < 0 && errno == EINTR);
    if (n > 0) f->position += n;
    return n;
}

int seekBounded(void* cookie, off64_t* offset, int whence) {
    auto* f = static_cast<BoundedFile*>(cookie);
    const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : f->size;
    if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) ||
        (*offset > 0 && base > INT64_MAX - *offset) || base + *offset < 0) {
        errno = EINVAL;
        return -1;
    }
    f->position = base + *offset;
    *offset = f->position;
    return 0;
}

int closeBounded(void* cookie) {
    auto* f = static_cast<BoundedFile*>(cookie);
    const int result = ::close(f->fd);
    delete f;
    return result;
}

// The refusal of what is no regular file: 0 for a regular file.
int refusalOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
}

} // namespace

std::FILE* openRegularFile(const char* path, const char* mode, long long* size) {
    if (path == nullptr || mode == nullptr || mode[0] != 'r') {
        errno = EINVAL;
        return nullptr;
    }
    // The name is looked at before it is opened, so that no device is opened at all; the open
    // does not wait (for a pipe put in its place since), and what it opened is looked at again.
    struct stat info {};
    if (::stat(path, &info) != 0) return nullptr;
    if (const int refused = refusalOf(info)) {
        errno = refused;
        return nullptr;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    int refused = ::fstat(fd, &info) != 0 ? errno : refusalOf(info);
    if (refused == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refused = errno;
    auto* bounded = refused == 0 ? new (std::nothrow) BoundedFile{fd, info.st_size, 0} : nullptr;
    if (refused == 0 && bounded == nullptr) refused = ENOMEM;
    std::FILE* file = nullptr;
    if (bounded != nullptr) {
        file = ::fopencookie(bounded, "r", {readBounded, nullptr, seekBounded, closeBounded});
        if (file == nullptr) {
            refused = errno;
            delete bounded;
        }
    }
    if (file == nullptr) {
        ::close(fd);
        errno = refused;
        return nullptr;
    }
    if (size != nullptr) *size = info.st_size;
    return file;
}

WholeFile readRegularFile(const char* path, long long largest, std::vector<uint8_t>& bytes) {
    long long size = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(openRegularFile(path, "rb", &size),
                                                             &std::fclose);
    if (!in) return WholeFile::cannotOpen;
    if (size > largest) return WholeFile::tooLarge;
    bytes.resize(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size())
        return WholeFile::cannotOpen;
    return WholeFile::read;
}

} // namespace rtl
