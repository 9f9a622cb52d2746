// The block store: one state block for the process, or one per calling thread in thread
// mode, and the entry step of every public routine.
#include "kernel/device_services.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "platform/process.h"
#include "platform/threads.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace kalvot {

namespace {

// Process-wide store. Slots are looked up without the lock, so every field that another
// thread may read while a slot is claimed is atomic; claiming and releasing happen under
// the library lock.
struct BlockStore {
    std::atomic<int32_t> threadMode{0};
    std::atomic<PlotContext*> singlePlotContext{nullptr};
    int32_t slotCount = 1;
    std::atomic<uint32_t>* slotThread = nullptr;
    std::atomic<int32_t>* slotInUse = nullptr;
    std::atomic<PlotContext*>* slotBlock = nullptr;
    win::CRITICAL_SECTION libraryLock;
};

BlockStore store;

// The library cannot give the caller a state block: the process ends as a failure.
[[noreturn]] void fatal(const char* message) {
    std::printf("%s\n", message);
    win::exitProcess(1);
}

int findOwnSlot() {
    uint32_t self = win::GetCurrentThreadId();
    for (int32_t i = 0; i < store.slotCount; ++i)
        if (store.slotInUse[i].load(std::memory_order_acquire) == 1 &&
            store.slotThread[i].load(std::memory_order_relaxed) == self)
            return i;
    return -1;
}

// The fields whose only default is set when the block is made; the rest start at zero.
void setCreationDefaults(PlotContext* ctx) {
    ::setCreationDefaults(ctx->session);
    ::setCreationDefaults(ctx->message);
    ::setCreationDefaults(ctx->output);
}

PlotContext* getOrCreate(int* status) {
    *status = 1;
    int slot = -1;
    if (store.threadMode.load(std::memory_order_acquire) == 0) {
        if (PlotContext* ctx = store.singlePlotContext.load(std::memory_order_acquire)) return ctx;
    } else {
        slot = findOwnSlot();
        if (slot >= 0) return store.slotBlock[slot].load(std::memory_order_acquire);
        win::EnterCriticalSection(&store.libraryLock);
        for (int32_t i = 0; i < store.slotCount && slot < 0; ++i) {
            if (store.slotInUse[i].load(std::memory_order_relaxed) == 0) {
                store.slotThread[i].store(win::GetCurrentThreadId(), std::memory_order_relaxed);
                store.slotInUse[i].store(1, std::memory_order_release);
                slot = i;
            }
        }
        win::LeaveCriticalSection(&store.libraryLock);
        if (slot < 0) fatal(">>>> Too many threads!");
    }
    auto* ctx = static_cast<PlotContext*>(std::calloc(1, sizeof(PlotContext)));
    if (ctx == nullptr) fatal(">>>> Not enough memory for global variables!");
    // calloc has already cleared the nine sub-block pointers.
    if (slot < 0)
        store.singlePlotContext.store(ctx, std::memory_order_release);
    else
        store.slotBlock[slot].store(ctx, std::memory_order_release);
    *status = 0;
    return ctx;
}

// A state block with the engine's blocks hung off it.
void freeBlock(PlotContext* ctx) {
    if (ctx == nullptr) return;
    freeEngineBlocks(ctx);
    std::free(ctx);
}

void freeOwnBlock(int* status) {
    *status = 0;
    if (store.threadMode.load() == 0) {
        freeBlock(store.singlePlotContext.exchange(nullptr));
        return;
    }
    if (store.slotInUse == nullptr) return;
    win::EnterCriticalSection(&store.libraryLock);
    int slot = findOwnSlot();
    if (slot >= 0) {
        store.slotInUse[slot].store(0);
        freeBlock(store.slotBlock[slot].exchange(nullptr));
    }
    win::LeaveCriticalSection(&store.libraryLock);
}

void freeSlotTables() {
    delete[] store.slotThread;
    delete[] store.slotInUse;
    delete[] store.slotBlock;
    store.slotThread = nullptr;
    store.slotInUse = nullptr;
    store.slotBlock = nullptr;
}

void endThreadMode(int* status);

void startThreadMode(int* status) {
    int32_t n = *status;
    // A count below 1 gives no slot at all; arrays of one entry keep the lookups simple.
    size_t entries = n > 0 ? static_cast<size_t>(n) : 1;
    auto* threads = new (std::nothrow) std::atomic<uint32_t>[entries]();
    auto* inUse = new (std::nothrow) std::atomic<int32_t>[entries]();
    auto* blocks = new (std::nothrow) std::atomic<PlotContext*>[entries]();
    if (threads == nullptr || inUse == nullptr || blocks == nullptr) {
        delete[] threads;
        delete[] inUse;
        delete[] blocks;
        *status = 2;
        return;
    }
    if (store.slotInUse != nullptr) {
        // Starting thread mode again while it is on begins afresh: the old slots' blocks go.
        int ignored = 0;
        endThreadMode(&ignored);
    }
    win::InitializeCriticalSection(&store.libraryLock);
    *status = store.singlePlotContext.load() != nullptr ? 3 : 0;
    store.slotThread = threads;
    store.slotInUse = inUse;
    store.slotBlock = blocks;
    store.slotCount = n > 0 ? n : 0;
    store.threadMode.store(1, std::memory_order_release);
}

void endThreadMode(int* status) {
    store.threadMode.store(0);
    *status = 0;
    if (store.slotInUse == nullptr) return;
    for (int32_t i = 0; i < store.slotCount; ++i) {
        if (store.slotInUse[i].load() == 1) {
            store.slotInUse[i].store(0);
            freeBlock(store.slotBlock[i].exchange(nullptr));
        }
    }
    freeSlotTables();
    store.slotCount = 1;
    win::DeleteCriticalSection(&store.libraryLock);
}

PlotContext* slotBlock(int* status) {
    int32_t i = *status;
    if (store.threadMode.load() == 1 && i >= 0 && i < store.slotCount) {
        *status = 0;
        return store.slotBlock[i].load();
    }
    *status = 1;
    return nullptr;
}

void recordRoutineName(PlotContext* ctx, const char* name) {
    copyText(ctx->message.routineName, name != nullptr ? name : "", 8);
}

} // namespace

PlotContext* plotContextStore(int mode, int* status) {
    int ignored = 0;
    if (status == nullptr) status = &ignored;
    switch (mode) {
    case StoreGetOrCreate:
        return getOrCreate(status);
    case StoreFree:
        freeOwnBlock(status);
        return nullptr;
    case StoreStartThreads:
        startThreadMode(status);
        return nullptr;
    case StoreEndThreads:
        endThreadMode(status);
        return nullptr;
    case StoreSlot:
        return slotBlock(status);
    default:
        return nullptr;
    }
}

PlotContext* currentPlotContext() {
    if (store.threadMode.load(std::memory_order_acquire) == 0)
        return store.singlePlotContext.load(std::memory_order_acquire);
    int slot = findOwnSlot();
    return slot >= 0 ? store.slotBlock[slot].load(std::memory_order_acquire) : nullptr;
}

void lockLibrary(int leave) {
    if (store.threadMode.load() == 0) return;
    if (leave == 0)
        win::EnterCriticalSection(&store.libraryLock);
    else
        win::LeaveCriticalSection(&store.libraryLock);
}

namespace {
// What memory the platform could not have beneath a routine (a paint's pixels) is warning 53 of
// the thread's state block.
void warnNoMemory() {
    if (PlotContext* ctx = currentPlotContext()) warn(ctx, 53);
}
} // namespace

PlotContext* enterRoutine(int lo, int hi, const char* name) {
    int status = 0;
    PlotContext* ctx = plotContextStore(StoreGetOrCreate, &status);
    if (status == 0) {
        setCreationDefaults(ctx);
        rtl::setNoMemoryReport(warnNoMemory);
    }
    recordRoutineName(ctx, name);
    int32_t level = ctx->session.plotLevel;
    if (lo <= level && level <= hi) return ctx;
    if (level == 0) ctx->message.warningUnit = 6;
    warnInt(ctx, 3, level);
    return nullptr;
}

PlotContext* enterRoutineTolerant(const char* name) {
    PlotContext* ctx = currentPlotContext();
    if (ctx == nullptr) {
        enterRoutine(1, 3, name);
        return currentPlotContext();
    }
    recordRoutineName(ctx, name);
    int32_t level = ctx->session.plotLevel;
    if (level < 1 || level > 3) warnInt(ctx, 3, level);
    return ctx;
}

} // namespace kalvot
