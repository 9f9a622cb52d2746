#include "output/deflate_pool.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <thread>

namespace kalvot {

Deflater::Deflater() = default;

Deflater::~Deflater() {
    if (ready_) deflateEnd(z_.get());
}

// zlib's bytes do not depend on how the input is cut into pieces: deflating a buffer in several
// calls without flushing gives the stream of one call.
bool Deflater::step(DeflateJob& job, size_t from, size_t to, bool finish) {
    if (from == 0) {
        job.packedOk = false;
        job.packedSize = 0;
        if (!ready_) {
            if (z_ == nullptr) z_.reset(new (std::nothrow) z_stream{});
            if (z_ == nullptr || deflateInit(z_.get(), Z_DEFAULT_COMPRESSION) != Z_OK) return false;
            ready_ = true;
        } else if (deflateReset(z_.get()) != Z_OK) {
            return false;
        }
    }
    if (to > UINT_MAX || job.packedRoom > UINT_MAX) return false;
    z_stream& z = *z_;
    z.next_in = const_cast<Bytef*>(job.raw + from);
    z.avail_in = static_cast<uInt>(to - from);
    z.next_out = job.packed + z.total_out;
    z.avail_out = static_cast<uInt>(job.packedRoom - z.total_out);
    const int status = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
    if (finish) {
        if (status != Z_STREAM_END) return false;
        job.packedSize = static_cast<size_t>(z.total_out);
        job.packedOk = true;
        return true;
    }
    return (status == Z_OK || status == Z_BUF_ERROR) && z.avail_in == 0;
}

namespace {

// The limit of a cpu.max text in CPUs (its quota over its period, rounded up), 0 for none.
unsigned quotaCpus(std::string_view cpuMax) {
    const size_t blank = cpuMax.find(' ');
    if (blank == std::string_view::npos) return 0;
    const std::string_view quotaText = cpuMax.substr(0, blank);
    std::string_view periodText = cpuMax.substr(blank + 1);
    while (!periodText.empty() && (periodText.back() == '\n' || periodText.back() == ' '))
        periodText.remove_suffix(1);
    unsigned long long quota = 0, period = 0;
    const auto q = std::from_chars(quotaText.data(), quotaText.data() + quotaText.size(), quota);
    const auto p =
        std::from_chars(periodText.data(), periodText.data() + periodText.size(), period);
    if (q.ec != std::errc() || q.ptr != quotaText.data() + quotaText.size() ||
        p.ec != std::errc() || p.ptr != periodText.data() + periodText.size() || quota == 0 ||
        period == 0)
        return 0;
    const unsigned long long cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<unsigned>(std::min<unsigned long long>(cpus, UINT_MAX));
}

// The first line of a small file, or "" when it cannot be read.
std::string firstLine(const char* path) {
    std::string text;
    if (FILE* file = std::fopen(path, "re"); file != nullptr) {
        char line[256];
        if (std::fgets(line, sizeof line, file) != nullptr) text = line;
        std::fclose(file);
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The process's cgroup in the unified hierarchy ("/" at its root), or "" outside one.
std::string unifiedCgroup() {
    std::string path;
    if (FILE* file = std::fopen("/proc/self/cgroup", "re"); file != nullptr) {
        char line[4096];
        while (std::fgets(line, sizeof line, file) != nullptr) {
            const std::string_view text(line);
            if (text.substr(0, 3) != "0::") continue;
            path = text.substr(3);
            if (!path.empty() && path.back() == '\n') path.pop_back();
            break;
        }
        std::fclose(file);
    }
    return path;
}

} // namespace

unsigned cpusAllowed(const cpu_set_t& affinity, std::string_view cpuMax) {
    auto cpus = static_cast<unsigned>(CPU_COUNT(&affinity));
    if (const unsigned quota = quotaCpus(cpuMax); quota != 0) cpus = std::min(cpus, quota);
    return std::max(cpus, 1u);
}

unsigned processCpus() {
    cpu_set_t affinity;
    CPU_ZERO(&affinity);
    if (sched_getaffinity(0, sizeof affinity, &affinity) != 0) {
        // More CPUs than the set holds, or no answer: every core of the machine.
        CPU_ZERO(&affinity);
        const unsigned cores = std::min(std::max(std::thread::hardware_concurrency(), 1u),
                                        static_cast<unsigned>(CPU_SETSIZE));
        for (unsigned i = 0; i < cores; ++i) CPU_SET(i, &affinity);
    }
    unsigned cpus = cpusAllowed(affinity, "");
    // A cgroup's limit holds for the cgroups below it: each level up to the root is asked.
    std::string path = unifiedCgroup();
    while (!path.empty() && path.front() == '/') {
        if (path != "/") {
            const std::string cpuMax = firstLine(("/sys/fs/cgroup" + path + "/cpu.max").c_str());
            cpus = std::min(cpus, cpusAllowed(affinity, cpuMax));
        } else {
            // The root of a cgroup namespace (a container's own cgroup) shows its limit here.
            cpus = std::min(cpus, cpusAllowed(affinity, firstLine("/sys/fs/cgroup/cpu.max")));
            break;
        }
        path.erase(std::max<size_t>(path.rfind('/'), 1));
    }
    return cpus;
}

size_t deflatedBound(size_t size) {
    return static_cast<size_t>(compressBound(static_cast<uLong>(size)));
}

DeflatePool::DeflatePool(unsigned workers) : wanted_(workers) {}

DeflatePool::~DeflatePool() {
    std::unique_lock lock(mutex_);
    if (threads_.empty()) return;
    stopping_ = true;
    lock.unlock();
    queued_.notify_all();
    for (const pthread_t t : threads_) pthread_join(t, nullptr);
}

// Process-wide by design: the workers serve every plot of every thread. Made on first need and
// destroyed, its workers joined, when the process ends. A fork takes place between two steps of
// the pool, never inside one, and while no worker deflates; the child goes on without workers.
DeflatePool& DeflatePool::shared() {
    static DeflatePool pool(processCpus());
    static const int forkAware =
        pthread_atfork([] { pool.enterFork(); }, [] { pool.leaveForkInParent(); },
                       [] { pool.leaveForkInChild(); });
    (void)forkAware;
    return pool;
}

unsigned DeflatePool::workers() {
    std::lock_guard lock(mutex_);
    return wanted_;
}

// With the lock held: one more worker, when it can be had (otherwise the pool keeps those it has
// and asks for no more). Workers take no signal meant for the program.
void DeflatePool::startWorker() {
    try {
        if (threads_.capacity() < wanted_) {
            threads_.reserve(wanted_);
            running_.reserve(wanted_);
        }
    } catch (const std::exception&) {
        wanted_ = static_cast<unsigned>(threads_.size());
        return;
    }
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t t;
    if (pthread_create(&t, nullptr, workerStart, this) == 0) {
        threads_.push_back(t);
        running_.push_back(nullptr);
    } else {
        wanted_ = static_cast<unsigned>(threads_.size());
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// A worker is started when the jobs queued outnumber the idle workers, up to the number wanted:
// a plot of one content stream costs one thread, not one for each core.
void DeflatePool::submit(DeflateJob& job) {
    job.next = nullptr;
    job.done = false;
    job.inHand = false;
    job.consumed = 0;
    if (job.packedRoom == 0) job.packedRoom = deflatedBound(job.size);
    std::unique_lock lock(mutex_);
    if (queuedCount_ + 1 > idle_ && threads_.size() < wanted_) startWorker();
    if (threads_.empty()) {
        lock.unlock();
        deflateHere(job);
        return;
    }
    queueWhenReady(job);
    lock.unlock();
    queued_.notify_one();
}

void DeflatePool::grow(DeflateJob& job, size_t size, bool ended) {
    std::unique_lock lock(mutex_);
    if (job.done) return; // failed already: written raw
    job.size = size;
    job.ended = ended;
    if (threads_.empty()) {
        if (job.inHand) return; // queued before a fork: the awaiting thread deflates it
        lock.unlock();
        deflateHere(job);
        return;
    }
    if (job.inHand) return; // the worker that holds it takes the new bytes next
    queueWhenReady(job);
    lock.unlock();
    queued_.notify_one();
}

// With the lock held: the job goes on the queue when it has bytes to deflate or its end is
// known. A job without a zlib stream of its own waits for its end.
void DeflatePool::queueWhenReady(DeflateJob& job) {
    if (!(job.ended || (job.own != nullptr && job.size > job.consumed))) return;
    job.next = nullptr;
    job.inHand = true;
    (last_ != nullptr ? last_->next : first_) = &job;
    last_ = &job;
    ++queuedCount_;
}

// Without workers: the job's bytes so far deflated on the calling thread.
void DeflatePool::deflateHere(DeflateJob& job) {
    if (!job.ended && job.own == nullptr) return;
    Deflater here;
    Deflater& deflater = job.own != nullptr ? *job.own : here;
    const bool ok = deflater.step(job, job.consumed, job.size, job.ended);
    job.consumed = job.size;
    if (!ok) job.packedOk = false;
    if (!ok || job.ended) job.done = true;
}

void DeflatePool::await(DeflateJob& job) {
    std::unique_lock lock(mutex_);
    while (!job.done) {
        if (!threads_.empty()) {
            finished_.wait(lock);
            continue;
        }
        // No workers (a child after a fork): the queue is deflated here, oldest first, up to
        // the job.
        DeflateJob* next = takeQueued();
        if (next == nullptr) break;
        next->inHand = false;
        lock.unlock();
        deflateHere(*next);
        lock.lock();
    }
    if (!job.done) { // lost: written raw
        job.packedOk = false;
        job.done = true;
    }
}

// With the lock held: the oldest queued job, taken off the queue, or null.
DeflateJob* DeflatePool::takeQueued() {
    DeflateJob* job = first_;
    if (job == nullptr) return nullptr;
    first_ = job->next;
    if (first_ == nullptr) last_ = nullptr;
    --queuedCount_;
    return job;
}

void* DeflatePool::workerStart(void* pool) {
    static_cast<DeflatePool*>(pool)->work();
    return nullptr;
}

// A worker takes the oldest queued job until the pool stops and nothing is queued, and deflates
// the bytes it has; a job that grew meanwhile goes back on the queue.
// Its zlib stream is made with the lock held, so that a fork never finds a new worker inside
// the allocator.
void DeflatePool::work() {
    std::unique_lock lock(mutex_);
    Deflater deflater;
    const size_t index = static_cast<size_t>(
        std::find(threads_.begin(), threads_.end(), pthread_self()) - threads_.begin());
    for (;;) {
        ++idle_;
        if (forking_) finished_.notify_all(); // the fork waits for every worker to stand here
        queued_.wait(lock, [&] { return (first_ != nullptr && !forking_) || stopping_; });
        --idle_;
        DeflateJob* job = takeQueued();
        if (job == nullptr) return;
        running_[index] = job;
        const size_t from = job->consumed, to = job->size;
        const bool finish = job->ended;
        lock.unlock();
        const bool ok = (job->own != nullptr ? *job->own : deflater).step(*job, from, to, finish);
        lock.lock();
        running_[index] = nullptr;
        job->consumed = to;
        job->inHand = false;
        if (!ok || finish) {
            if (!ok) job->packedOk = false;
            job->done = true;
            finished_.notify_all();
        } else {
            queueWhenReady(*job);
        }
    }
}

// Around a fork the pool stands still: no job is half taken or half done, and no worker is
// inside zlib or the allocator, whose locks the child could never have back. The jobs in hand
// are finished first; queued ones wait for the fork to pass.
void DeflatePool::enterFork() {
    std::unique_lock lock(mutex_);
    forking_ = true;
    // Every worker waits for a job: none is in zlib, and none just started is still in the
    // thread's start-up, where the sanitizers' allocator takes its locks.
    finished_.wait(lock, [&] { return idle_ == threads_.size() || stopping_; });
    lock.release(); // held across the fork
}

void DeflatePool::leaveForkInParent() {
    forking_ = false;
    mutex_.unlock();
    queued_.notify_all();
}

// The child has none of the workers (none held a job at the fork): the pool deflates on the
// threads that ask from now on, the jobs still queued included.
void DeflatePool::leaveForkInChild() {
    running_.clear();
    threads_.clear();
    wanted_ = 0;
    idle_ = 0;
    forking_ = false;
    mutex_.unlock();
}

} // namespace kalvot
