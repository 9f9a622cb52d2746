/*
 * Collects the points of one path until a caller writes them out. Appending reports when the
 * buffer is full; the caller must then empty it, by keeping its end or by restarting, before it
 * appends again.
 */
#include "formats/vector_path.h"

#include "devices/device_state.h"
#include "kernel/warnings.h"

#include <cassert>

namespace kalvot {

void openVectorPath(PlotContext* ctx, [[maybe_unused]] int limit) {
    assert(limit <= 100);
    VectorPath* p = deviceState<VectorPath>(ctx);
    if (p == nullptr) {
        warn(ctx, 53);
        ctx->session.plotLevel = 0;
        return;
    }
    p->vectorPathLastX = p->vectorPathLastY = 0.0f;
    p->vectorPathCount = 0;
    p->open = 1;
}

VectorPath* openVectorPathOf(const PlotContext* ctx) {
    VectorPath* p = madeDeviceState<VectorPath>(ctx);
    // Release only clears the flag and the count, so the pointer alone does not tell whether a
    // document is open.
    return p != nullptr && p->open != 0 ? p : nullptr;
}

void releaseVectorPath(VectorPath& p) {
    p.open = 0;
    p.vectorPathCount = 0;
}

bool appendVectorPoint(VectorPath& p, float x, float y, int limit) {
    // The kept point counts towards the limit: with 50, an empty path is full after 49 calls.
    if (p.vectorPathCount == 0) {
        p.vectorPathX[0] = p.vectorPathLastX;
        p.vectorPathY[0] = p.vectorPathLastY;
        p.vectorPathCount = 1;
    }
    p.vectorPathX[p.vectorPathCount] = x;
    p.vectorPathY[p.vectorPathCount] = y;
    return ++p.vectorPathCount >= limit;
}

void keepVectorPathEnd(VectorPath& p) {
    if (p.vectorPathCount > 0) {
        p.vectorPathLastX = p.vectorPathX[p.vectorPathCount - 1];
        p.vectorPathLastY = p.vectorPathY[p.vectorPathCount - 1];
        p.vectorPathCount = 0;
    }
}

void restartVectorPath(VectorPath& p, float x, float y) {
    p.vectorPathX[0] = x;
    p.vectorPathY[0] = y;
    // With one point counted, the next append does not put the kept point in front.
    p.vectorPathCount = 1;
}

} // namespace kalvot
