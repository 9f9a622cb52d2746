#include "formats/vector_path.h"

#include "kernel/warnings.h"
#include "platform/allocation.h"

#include <cstdlib>

namespace kalvot {

void openVectorPath(PlotContext* ctx, int limit) {
    PenState& p = ctx->pen;
    std::free(p.vectorPathX);
    auto* block =
        static_cast<float*>(rtl::allocateZeroed(2 * static_cast<size_t>(limit), sizeof(float)));
    p.vectorPathX = block;
    p.vectorPathY = block != nullptr ? block + limit : nullptr;
    p.vectorPathLastX = p.vectorPathLastY = 0.0f;
    p.vectorPathCount = 0;
    if (block == nullptr) {
        warn(ctx, 53);
        ctx->session.plotLevel = 0;
    }
}

void releaseVectorPath(PenState& p) {
    std::free(p.vectorPathX);
    p.vectorPathX = p.vectorPathY = nullptr;
    p.vectorPathCount = 0;
}

bool appendVectorPoint(PenState& p, float x, float y, int limit) {
    if (p.vectorPathCount == 0) {
        p.vectorPathX[0] = p.vectorPathLastX;
        p.vectorPathY[0] = p.vectorPathLastY;
        p.vectorPathCount = 1;
    }
    p.vectorPathX[p.vectorPathCount] = x;
    p.vectorPathY[p.vectorPathCount] = y;
    return ++p.vectorPathCount >= limit;
}

void keepVectorPathEnd(PenState& p) {
    if (p.vectorPathCount > 0) {
        p.vectorPathLastX = p.vectorPathX[p.vectorPathCount - 1];
        p.vectorPathLastY = p.vectorPathY[p.vectorPathCount - 1];
        p.vectorPathCount = 0;
    }
}

void restartVectorPath(PenState& p, float x, float y) {
    p.vectorPathX[0] = x;
    p.vectorPathY[0] = y;
    p.vectorPathCount = 1;
}

} // namespace kalvot
