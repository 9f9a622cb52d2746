#include "output/deflate_pool.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <exception>
#include <thread>

namespace kalvot {

namespace {

// A zlib stream at the default level, made on its first job and reset before each later one:
// the same bytes as a stream made for every job, without its allocation and set-up.
class Deflater {
public:
    Deflater() = default;
    ~Deflater() {
        if (ready_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void run(DeflateJob& job) {
        job.packedOk = false;
        job.packedSize = 0;
        if (job.size > UINT_MAX || deflatedBound(job.size) > UINT_MAX) return;
        if (!ready_) {
            z_ = z_stream{};
            if (deflateInit(&z_, Z_DEFAULT_COMPRESSION) != Z_OK) return;
            ready_ = true;
        } else if (deflateReset(&z_) != Z_OK) {
            return;
        }
        z_.next_in = const_cast<Bytef*>(job.raw);
        z_.avail_in = static_cast<uInt>(job.size);
        z_.next_out = job.packed;
        z_.avail_out = static_cast<uInt>(deflatedBound(job.size));
        if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return;
        job.packedSize = static_cast<size_t>(z_.total_out);
        job.packedOk = true;
    }

private:
    z_stream z_{};
    bool ready_ = false;
};

} // namespace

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
    static DeflatePool pool(std::max(std::thread::hardware_concurrency(), 1u));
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
    std::unique_lock lock(mutex_);
    if (queuedCount_ + 1 > idle_ && threads_.size() < wanted_) startWorker();
    if (threads_.empty()) {
        lock.unlock();
        Deflater here;
        here.run(job);
        job.done = true;
        return;
    }
    (last_ != nullptr ? last_->next : first_) = &job;
    last_ = &job;
    ++queuedCount_;
    lock.unlock();
    queued_.notify_one();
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
        lock.unlock();
        Deflater here;
        here.run(*next);
        lock.lock();
        next->done = true;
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

// A worker takes the oldest queued job until the pool stops and nothing is queued.
// Its zlib stream is made with the lock held, so that a fork never finds a new worker inside
// the allocator.
void DeflatePool::work() {
    std::unique_lock lock(mutex_);
    Deflater deflater;
    const size_t index = static_cast<size_t>(
        std::find(threads_.begin(), threads_.end(), pthread_self()) - threads_.begin());
    for (;;) {
        ++idle_;
        queued_.wait(lock, [&] { return (first_ != nullptr && !forking_) || stopping_; });
        --idle_;
        DeflateJob* job = takeQueued();
        if (job == nullptr) return;
        running_[index] = job;
        lock.unlock();
        deflater.run(*job);
        lock.lock();
        running_[index] = nullptr;
        job->done = true;
        finished_.notify_all();
    }
}

// Around a fork the pool stands still: no job is half taken or half done, and no worker is
// inside zlib or the allocator, whose locks the child could never have back. The jobs in hand
// are finished first; queued ones wait for the fork to pass.
void DeflatePool::enterFork() {
    std::unique_lock lock(mutex_);
    forking_ = true;
    finished_.wait(lock, [&] {
        return std::all_of(running_.begin(), running_.end(), [](DeflateJob* j) { return !j; });
    });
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
