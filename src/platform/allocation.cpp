#include "platform/allocation.h"
#include "platform/observer.h"

#include <atomic>
#include <cstdlib>

namespace rtl {

namespace {
// Allocations left before the one that fails; negative: none fails.
std::atomic<int> allocationsBeforeFault = -1;
std::atomic<bool> persistentFault = false;
std::atomic<bool> faultHappened = false;
std::atomic<long long> made = 0;
std::atomic<long long> zeroedBytes = 0;
// Process-wide: the one report the library installs, the same for every thread.
std::atomic<NoMemoryReport> noMemoryReport = nullptr;
} // namespace

void setNoMemoryReport(NoMemoryReport report) {
    noMemoryReport = report;
}

void reportNoMemory() {
    // Called where a failure is being recovered from: the report itself fails quietly.
    try {
        if (NoMemoryReport report = noMemoryReport.load()) report();
    } catch (const win::ObserverUnwind&) {
        throw;
    } catch (...) {
    }
}

bool allocationGranted() {
    ++made;
    if (allocationsBeforeFault == 0) {
        faultHappened = true;
        if (!persistentFault) allocationsBeforeFault = -1;
        return false;
    }
    if (allocationsBeforeFault > 0) --allocationsBeforeFault;
    return true;
}

void* allocateZeroed(size_t count, size_t size) {
    if (!allocationGranted()) return nullptr;
    void* block = std::calloc(count, size);
    if (block != nullptr) zeroedBytes += static_cast<long long>(count * size);
    return block;
}

void failAllocation(int skip, bool persistent) {
    allocationsBeforeFault = skip;
    persistentFault = persistent;
    faultHappened = false;
}

void clearAllocationFault() {
    allocationsBeforeFault = -1;
    persistentFault = false;
}

bool allocationFaultHappened() {
    return faultHappened;
}

long long allocationsMade() {
    return made;
}

long long zeroedBytesGranted() {
    return zeroedBytes;
}

} // namespace rtl
