// Deflating on the pool's workers: each job gives the bytes of one deflate call of its buffer,
// whichever worker took it and in whatever order the results are taken back.
#include "output/deflate_pool.h"
#include "platform/png_chunks.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

using namespace kalvot;

namespace {

// A buffer and its zlib stream made by one compress2 call at the default level.
struct Sample {
    std::string raw, deflated;
};

// Buffers of the kinds a writer deflates: none, a few bytes, drawing, bytes that do not shrink.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        std::string drawing, noise(70000, '\0');
        for (int i = 0; i < 12000; ++i)
            drawing += std::to_string(i * 7 % 2969) + ".25 " + std::to_string(i % 2099) + " l\n";
        unsigned state = 1;
        for (char& c : noise) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 23);
        }
        std::vector<Sample> made;
        for (const std::string& raw : {std::string(), std::string("q\n"), drawing, noise}) {
            std::vector<uint8_t> deflated;
            EXPECT_TRUE(win::png::deflateStream(
                {reinterpret_cast<const uint8_t*>(raw.data()), raw.size()}, deflated));
            made.push_back({raw, std::string(deflated.begin(), deflated.end())});
        }
        return made;
    }();
    return all;
}

struct Deflation {
    explicit Deflation(const Sample& s) : sample(s), room(deflatedBound(s.raw.size())) {
        job.raw = reinterpret_cast<const uint8_t*>(s.raw.data());
        job.size = s.raw.size();
        job.packed = room.data();
    }
    bool matches() const {
        return job.packedOk &&
               std::string(room.begin(), room.begin() + job.packedSize) == sample.deflated;
    }
    const Sample& sample;
    std::vector<uint8_t> room;
    DeflateJob job;
};

// Every sample `copies` times, handed over in turn and taken back last first: whether each gave
// the bytes of one deflate call.
bool deflatesEachAsOneCall(DeflatePool& pool, int copies) {
    std::deque<Deflation> jobs;
    for (int c = 0; c < copies; ++c)
        for (const Sample& s : samples()) pool.submit(jobs.emplace_back(s).job);
    bool all = true;
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it) {
        pool.await(it->job);
        all = all && it->matches();
    }
    return all;
}

// Without workers the thread that submits deflates; with them, any worker may take any job.
TEST(DeflatePool, EachJobGivesTheBytesOfOneDeflateCall) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        DeflatePool pool(workers);
        EXPECT_EQ(pool.workers(), workers);
        EXPECT_TRUE(deflatesEachAsOneCall(pool, 3)) << workers << " workers";
    }
}

// A job handed over while its buffer fills, grown piece by piece on its own zlib stream, gives
// the bytes of one deflate call of the whole buffer, whatever the pieces.
TEST(DeflatePool, AJobGrownInPiecesGivesTheBytesOfOneDeflateCall) {
    for (const unsigned workers : {0u, 1u, 3u}) {
        DeflatePool pool(workers);
        for (const size_t piece : {size_t{1}, size_t{777}, size_t{16384}, size_t{1} << 20}) {
            std::deque<Deflation> jobs;
            std::deque<Deflater> own;
            for (const Sample& s : samples()) {
                Deflation& d = jobs.emplace_back(s);
                d.job.own = &own.emplace_back();
                d.job.size = 0;
                d.job.ended = false;
                d.job.packedRoom = d.room.size();
                pool.submit(d.job);
            }
            // The jobs grow side by side, a piece each in turn, and end together.
            for (size_t at = piece; at < (size_t{1} << 20) + piece; at += piece)
                for (Deflation& d : jobs)
                    if (at < d.sample.raw.size()) pool.grow(d.job, at, false);
            for (Deflation& d : jobs) {
                pool.grow(d.job, d.sample.raw.size(), true);
                pool.await(d.job);
                EXPECT_TRUE(d.matches()) << workers << " workers, pieces of " << piece << ", "
                                         << d.sample.raw.size() << " bytes";
            }
        }
    }
}

TEST(DeflatePool, ThreadsShareTheProcessPool) {
    DeflatePool& pool = DeflatePool::shared();
    EXPECT_GE(pool.workers(), 1u);
    bool results[4] = {};
    std::vector<std::thread> threads;
    for (bool& result : results)
        threads.emplace_back([&pool, &result] { result = deflatesEachAsOneCall(pool, 4); });
    for (std::thread& t : threads) t.join();
    for (const bool result : results) EXPECT_TRUE(result);
}

// A child made by fork while jobs are queued has none of the workers: it deflates the jobs left
// and its own without them, as the parent goes on with its workers. The fork waits until no worker
// is inside zlib, whose allocator locks the child could otherwise never have back.
TEST(DeflatePool, ChildOfAForkDeflatesWithoutTheWorkers) {
    DeflatePool& pool = DeflatePool::shared();
    ASSERT_GE(pool.workers(), 1u);
    std::deque<Deflation> jobs;
    for (int c = 0; c < 8; ++c) pool.submit(jobs.emplace_back(samples()[2]).job);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    const auto finished = [&] {
        bool all = true;
        for (Deflation& d : jobs) {
            pool.await(d.job);
            all = all && d.matches();
        }
        return all && deflatesEachAsOneCall(pool, 2);
    };
    if (child == 0) _exit(finished() && pool.workers() == 0 ? 0 : 1);
    EXPECT_TRUE(finished());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

cpu_set_t cpuSet(std::initializer_list<int> cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : cpus) CPU_SET(cpu, &set);
    return set;
}

// The workers a process may keep busy: the CPUs of its affinity mask (as `taskset -c 6,7` leaves
// it), no more than its cgroup's quota allows, rounded up; a text that sets no quota leaves the
// mask's count.
TEST(DeflatePool, SizedByTheAffinityMaskAndTheCgroupQuota) {
    const struct {
        std::initializer_list<int> cpus;
        const char* cpuMax;
        unsigned expected;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7}, "", 8},
        {{6, 7}, "", 2},
        {{6, 7}, "max 100000", 2},
        {{0, 1, 2, 3, 4, 5, 6, 7}, "max 100000\n", 8},
        {{0, 1, 2, 3, 4, 5, 6, 7}, "200000 100000\n", 2},
        {{0, 1, 2, 3, 4, 5, 6, 7}, "150000 100000", 2},
        {{0, 1, 2, 3, 4, 5, 6, 7}, "50000 100000", 1},
        {{0, 1, 2, 3}, "800000 100000", 4},
        {{3}, "", 1},
        {{}, "", 1},
        {{0, 1, 2, 3}, "0 100000", 4},
        {{0, 1, 2, 3}, "100000 0", 4},
        {{0, 1, 2, 3}, "100000", 4},
        {{0, 1, 2, 3}, "lots 100000", 4},
        {{0, 1, 2, 3}, "100000 100000 x", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cpusAllowed(cpuSet(c.cpus), c.cpuMax), c.expected)
            << c.cpus.size() << " CPUs, cpu.max \"" << c.cpuMax << "\"";
}

// A process narrowed to some of the CPUs it had counts only those: a child runs on the last CPU
// of this process's mask alone, then on the last two. A cgroup quota that allows fewer CPUs than
// this process has holds for the child as well.
TEST(DeflatePool, AProcessNarrowedToFewerCpusCountsThose) {
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    const unsigned all = processCpus();
    EXPECT_GE(all, 1u);
    EXPECT_LE(all, static_cast<unsigned>(CPU_COUNT(&mine)));
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mine)) cpus.push_back(cpu);
    for (const unsigned kept : {1u, 2u}) {
        if (cpus.size() < kept) continue;
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        for (size_t i = cpus.size() - kept; i < cpus.size(); ++i) CPU_SET(cpus[i], &narrow);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (sched_setaffinity(0, sizeof narrow, &narrow) != 0) _exit(2);
            _exit(processCpus() == std::min(kept, all) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kept << " CPUs kept";
    }
}

} // namespace
