// Deflating on worker threads: a pool of workers, each with its zlib stream made once and reset
// between jobs, that turn buffers into zlib streams at zlib's default level. A writer hands a job
// over and takes its result later, in whatever order it likes; the bytes are those of deflating
// the buffer in one call. A job may also be handed over while its buffer still fills: it is
// deflated in pieces as they come, on a zlib stream of its own, with the same bytes. One pool
// serves every plot of the process (made on first need, its workers joined when the process
// ends); several plots in several threads share it.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

struct z_stream_s;

namespace kalvot {

struct DeflateJob;

// The CPUs a process with the affinity mask `affinity` may keep busy under the CPU limit of a
// cgroup whose cpu.max file reads `cpuMax` ("QUOTA PERIOD" in microseconds, or "max PERIOD"
// without a limit): the CPUs of the mask, no more than the quota divided by the period, rounded
// up; a text that is not of this form sets no limit. At least 1.
unsigned cpusAllowed(const cpu_set_t& affinity, std::string_view cpuMax);

// The CPUs this process may keep busy: those of its affinity mask, under the limits of its cgroup
// and of the cgroups above it (cgroup v2, mounted at /sys/fs/cgroup).
unsigned processCpus();

// The room the zlib stream of `size` bytes needs at most.
size_t deflatedBound(size_t size);

// A zlib stream at the default level, made on its first job and reset before each later one.
class Deflater {
public:
    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Deflates raw[from, to) of a job, the first piece resetting the stream and the last
    // (finish) ending it; false when zlib failed.
    bool step(DeflateJob& job, size_t from, size_t to, bool finish);

private:
    std::unique_ptr<::z_stream_s> z_;
    bool ready_ = false;
};

// One buffer to deflate. The caller owns both buffers and keeps them, and the job, until the
// pool's await returns.
struct DeflateJob {
    const uint8_t* raw = nullptr;
    size_t size = 0;           // the bytes handed over so far
    bool ended = true;         // size is all: a job that does not end grows later (grow)
    uint8_t* packed = nullptr; // room for packedRoom bytes
    size_t packedRoom = 0;     // at least deflatedBound of the size the job ends with
    Deflater* own = nullptr;   // the zlib stream of a job that grows; the worker's otherwise
    size_t packedSize = 0;     // the zlib stream's length, when packedOk
    bool packedOk = false;     // false when zlib failed: the caller writes the raw bytes
    // The pool's own.
    DeflateJob* next = nullptr;
    size_t consumed = 0; // bytes deflated
    bool done = true;
    bool inHand = false; // queued or being deflated
};

class DeflatePool {
public:
    // A pool of up to `workers` threads, started as the jobs need them (those that can be had;
    // none means that the threads that submit and await the jobs deflate them).
    explicit DeflatePool(unsigned workers);
    // Finishes the jobs still queued and joins the workers.
    ~DeflatePool();
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;

    // The pool of the process, with a worker for each CPU it may run on (processCpus). A fork waits
    // until the workers have finished the jobs in hand. The child process has none of the parent's
    // workers: its pool deflates on the threads that ask, the jobs still queued at the fork
    // included.
    static DeflatePool& shared();

    // The workers the pool runs at most (started as the jobs need them).
    unsigned workers();

    // Queues the job; without workers it is deflated here before this returns.
    void submit(DeflateJob& job);
    // The job (submitted, with a zlib stream of its own) now has `size` bytes, all when ended.
    void grow(DeflateJob& job, size_t size, bool ended);
    // Waits until the job is done (a job that grows: once ended).
    void await(DeflateJob& job);

private:
    void startWorker();
    DeflateJob* takeQueued();
    void queueWhenReady(DeflateJob& job);
    void deflateHere(DeflateJob& job);
    static void* workerStart(void* pool);
    void work();
    void enterFork();
    void leaveForkInParent();
    void leaveForkInChild();

    std::mutex mutex_;
    std::condition_variable queued_, finished_;
    DeflateJob* first_ = nullptr;
    DeflateJob* last_ = nullptr;
    unsigned wanted_;
    size_t queuedCount_ = 0; // jobs on the queue
    size_t idle_ = 0;        // workers waiting for a job
    bool stopping_ = false;
    bool forking_ = false; // a fork is under way: workers take no new job
    std::vector<pthread_t> threads_;
    std::vector<DeflateJob*> running_; // each worker's job in hand
};

} // namespace kalvot
