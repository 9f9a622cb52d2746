// Runs a piece of a test in a child process whose address space may grow only a little
// beyond the test's own, as `ulimit -v` limits a program: what reads hostile input must stay
// within such a bound instead of ending the program when memory runs out.
#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The address sanitizer reserves terabytes of address space up front, so that no limit on it
// can be set under a sanitized build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSpaceCanBeLimited = false;
#else
inline constexpr bool addressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool addressSpaceCanBeLimited = true;
#endif

// The address space the process uses now, in bytes.
inline size_t addressSpaceInUse() {
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Whether body, run in a child process whose address space may grow by at most `extra` bytes,
// returns true; an exception (std::bad_alloc) or a crash in it counts as false.
inline bool withinAddressSpace(size_t extra, const std::function<bool()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const rlim_t limit = addressSpaceInUse() + extra;
        const rlimit bound{limit, limit};
        int status = 3;
        try {
            if (setrlimit(RLIMIT_AS, &bound) == 0) status = body() ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception in the bounded child: %s\n", e.what());
            status = 2;
        }
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Address space for an array of `bytes` with no memory behind it: any access to it ends the
// test, so a routine given it with a huge count shows that it refuses the count before it
// touches an element.
class UnbackedArray {
public:
    explicit UnbackedArray(size_t bytes)
        : bytes_(bytes),
          at_(mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {
    }
    ~UnbackedArray() {
        if (at_ != MAP_FAILED) munmap(at_, bytes_);
    }
    UnbackedArray(const UnbackedArray&) = delete;
    UnbackedArray& operator=(const UnbackedArray&) = delete;
    bool mapped() const { return at_ != MAP_FAILED; }
    template <typename T> T* as() const { return static_cast<T*>(at_); }

private:
    size_t bytes_;
    void* at_;
};
