// The memory of the system's own blocks and buffers: the widget toolkit's state, records,
// geometries, texts and dialog buffers, and the sequential files' buffers. Each allocation
// asks here first, so that a test can make the Nth one fail as a full memory would, and see
// the system report it ("Not enough memory", a status) instead of crashing.
#pragma once

#include <cstddef>

namespace rtl {

// Whether the next allocation may be made; counts it. False when a test's fault is due.
bool allocationGranted();

// count zero-filled elements of size bytes, released with free; null when no memory (or a
// fault is due).
void* allocateZeroed(size_t count, size_t size);

// Memory that a routine needs beneath its own work, such as the pixels of a window's paint, could
// not be had: the system reports it as the layer above installs ("Not enough memory", the
// plotting routines' warning 53), and the work goes on without it. Nothing is reported until
// a report is installed.
using NoMemoryReport = void (*)();
void setNoMemoryReport(NoMemoryReport report);
void reportNoMemory();

// --- Fault injection, for tests ----------------------------------------------------------

// After skip more allocations have been granted, the next one fails; when persistent, every
// one after it fails too, until the fault is cleared.
void failAllocation(int skip = 0, bool persistent = false);
void clearAllocationFault();
// Whether an allocation failed since the fault was set (a sweep over N stops when none did).
bool allocationFaultHappened();
// Allocations asked for since the process began (a test measures a run with it).
long long allocationsMade();
// Bytes of the zeroed blocks granted since the process began: a bound on the memory a run held
// of them (a test bounds a run's memory with it).
long long zeroedBytesGranted();

} // namespace rtl
