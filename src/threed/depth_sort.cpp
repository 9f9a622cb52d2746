/*
 * Collects projected polygons in a store owned by the plot context and hands them back from the
 * largest depth key to the smallest. The calls go in the order create, add, sort, fetch, free:
 * fetching reads the order array, which only the sort fills, so polygons added after a sort need
 * another one. Sorting moves indices alone; records, keys, colours and attributes stay in the slot
 * where they were added.
 */
#include "threed/depth_sort.h"

#include "kernel/plot_context.h"
#include "threed/array_growth.h"
#include "threed/clipping_3d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kalvot {

namespace {

// The order of sortKeys for indices a and b.
inline bool keyBefore(const float* keys, int32_t a, int32_t b) {
    const float ka = keys[a];
    const float kb = keys[b];
    // Comparisons with a NaN are false, so a NaN key falls through to the tests below.
    if (ka < kb) return true;
    const bool nanA = std::isnan(ka);
    const bool nanB = std::isnan(kb);
    // Distinct indices never tie, and the larger goes first because depthSortFetch reads the order
    // backwards. Keys 2, 5, 5 sort to 0, 2, 1 and are fetched as 1, 2, 0.
    if (ka == kb || (nanA && nanB)) return a > b;
    return nanB && !nanA;
}

void freeStore(PlotContext* ctx) {
    DepthSortStore* store = ctx->depthSortStore;
    if (store == nullptr) return;
    // The store owns each record, so these go before the array that holds their pointers. That
    // array can be null when createStore gives up halfway.
    if (store->polygons != nullptr)
        for (int i = 0; i < store->count; ++i) std::free(store->polygons[i]);
    std::free(store->polygons);
    std::free(store->keys);
    std::free(store->order);
    std::free(store->colours);
    std::free(store->attributes);
    std::free(store);
    ctx->depthSortStore = nullptr;
}

int createStore(PlotContext* ctx, int capacity) {
    if (ctx->depthSortStore != nullptr) return 0;
    if (capacity <= 0) capacity = depthSortDefaultCapacity;
    auto* store = allocateArray<DepthSortStore>(1);
    if (store == nullptr) return 1;
    // Attached before its arrays are made, so that freeStore can find it and undo a partial
    // creation.
    ctx->depthSortStore = store;
    store->polygons = allocateArray<float*>(capacity);
    store->keys = allocateArray<float>(capacity);
    store->order = allocateArray<int32_t>(capacity);
    store->colours = allocateArray<int32_t>(capacity);
    store->attributes = allocateArray<int32_t>(capacity);
    if (store->polygons == nullptr || store->keys == nullptr || store->order == nullptr ||
        store->colours == nullptr || store->attributes == nullptr) {
        freeStore(ctx);
        return 1;
    }
    store->capacity = capacity;
    return 0;
}

bool growStore(DepthSortStore* store) {
    // Grows by a fixed step, not by doubling: a store made for 50 entries goes to 10050.
    const int capacity = store->capacity + depthSortDefaultCapacity;
    // An array that grew before a later one failed is only larger; the capacity stays.
    if (!growArray(store->polygons, capacity) || !growArray(store->keys, capacity) ||
        !growArray(store->order, capacity) || !growArray(store->colours, capacity) ||
        !growArray(store->attributes, capacity))
        return false;
    store->capacity = capacity;
    return true;
}

} // namespace

// The order is total, so any sort gives the one answer: std::sort takes n log n comparisons for
// every order of the keys, where a quicksort takes quadratic time on some.
void sortKeys(const float* keys, int32_t* index, int n) {
    if (n < 2) return;
    std::sort(index, index + n, [keys](int32_t a, int32_t b) { return keyBefore(keys, a, b); });
}

void depthSortControl(PlotContext* ctx, int mode, int capacity, int* status) {
    *status = 0;
    DepthSortStore* store = ctx->depthSortStore;
    switch (mode) {
    case DepthSortCreate:
        *status = createStore(ctx, capacity);
        return;
    case DepthSortFree:
        freeStore(ctx);
        return;
    case DepthSortSort:
        if (store == nullptr) return;
        // Starting again from every index brings in polygons added since the last sort.
        for (int i = 0; i < store->count; ++i) store->order[i] = i;
        sortKeys(store->keys, store->order, store->count);
        return;
    case DepthSortCount:
        *status = store == nullptr ? 0 : store->count;
        return;
    default:
        return;
    }
}

void depthSortAdd(PlotContext* ctx, const float* x, const float* y, int n, float key, int colour,
                  int attribute, int* status) {
    *status = 0;
    DepthSortStore* store = ctx->depthSortStore;
    // A polygon without a depth has no place in the order.
    if (store == nullptr || n < 1 || std::isnan(key)) return;
    // Growth comes before anything is written, so a failure here or in the record's allocation
    // leaves the stored polygons and their count unchanged.
    if (store->count == store->capacity && !growStore(store)) {
        *status = 1;
        return;
    }
    auto* record = allocateArray<float>(static_cast<size_t>(1 + 2 * n));
    if (record == nullptr) {
        *status = 1;
        return;
    }
    // The half keeps the cast back to int in depthSortFetch well away from a whole number: 4
    // points are stored as 4.5 and truncate to 4.
    record[0] = static_cast<float>(n) + 0.5f;
    for (int i = 0; i < n; ++i) {
        record[1 + 2 * i] = x[i];
        record[2 + 2 * i] = y[i];
    }
    const int k = store->count;
    store->polygons[k] = record;
    store->keys[k] = key;
    store->colours[k] = colour;
    store->attributes[k] = attribute;
    // Raised last, once every array has its entry for slot k.
    store->count = k + 1;
}

void depthSortFetch(const PlotContext* ctx, int i, float* x, float* y, int* colour, int* attribute,
                    int* n) {
    *n = 0;
    const DepthSortStore* store = ctx->depthSortStore;
    if (store == nullptr || i < 0 || i >= store->count) return;
    // The order ascends by key, so i = 0 takes its last entry, the largest key.
    const int k = store->order[store->count - 1 - i];
    const float* record = store->polygons[k];
    int m = static_cast<int>(record[0]);
    // Points past the limit are dropped, since the caller's x and y need hold no more.
    if (m > maxClippedPolygon3d) m = maxClippedPolygon3d;
    for (int j = 0; j < m; ++j) {
        x[j] = record[1 + 2 * j];
        y[j] = record[2 + 2 * j];
    }
    *colour = store->colours[k];
    *attribute = store->attributes[k];
    *n = m;
}

} // namespace kalvot
