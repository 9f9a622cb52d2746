// sortr2: sorts pairs of floats by their x values, carrying y along.
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <utility>

using namespace kalvot;

// Sorts in place. An unknown option or arrays that fail the check raise warning 2 and leave x and
// y as they were.
extern "C" void sortr2(float* x, float* y, int n, const char* option) {
    PlotContext* ctx = enterRoutine(0, 3, "sortr2");
    if (ctx == nullptr) return;
    char order = option != nullptr ? option[0] : '\0';
    bool ascending = order == 'A' || order == 'a';
    if (!ascending && order != 'D' && order != 'd') {
        if (ctx->session.plotLevel == 0) ctx->message.warningUnit = 6;
        warnText(ctx, 2, option != nullptr ? option : "");
        return;
    }
    if (!arraysGiven(n, {x, y})) {
        if (ctx->session.plotLevel == 0) ctx->message.warningUnit = 6;
        warn(ctx, 2);
        return;
    }
    // Shell sort with halving gaps; equal keys are exchanged too.
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = 0; i <= n - gap - 1; ++i) {
            // Sinks the new element back through its gap chain until a pair is in order. Ascending
            // 3, 1, 2 with gap 1 becomes 1, 3, 2, then 1, 2, 3.
            for (int j = i; j >= 0; j -= gap) {
                // Because equality counts as out of order, pairs with equal x may not keep their
                // input order.
                bool outOfOrder = ascending ? x[j] >= x[j + gap] : x[j] <= x[j + gap];
                if (!outOfOrder) break;
                std::swap(x[j], x[j + gap]);
                std::swap(y[j], y[j + gap]);
            }
        }
    }
}
