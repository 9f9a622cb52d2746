// The open device's own state for a plot: one block of the format's own struct, hung off the
// context (deviceState), made on first use by the format's file and freed in one place,
// freeDeviceState, when the plot ends or cannot start and with the context. Only the device that
// dorude opened makes and reads it: one block serves whichever device is open.
#pragma once

#include "kernel/plot_context.h"
#include "platform/allocation.h"

#include <cstdlib>
#include <type_traits>

namespace kalvot {

// The state, made zero-filled when there is none; null when there is no memory for it.
template <typename State> State* deviceState(PlotContext* ctx) {
    static_assert(std::is_trivial_v<State> && std::is_standard_layout_v<State>);
    if (ctx->deviceState == nullptr) ctx->deviceState = rtl::allocateZeroed(1, sizeof(State));
    return static_cast<State*>(ctx->deviceState);
}

// The state when it was made; null otherwise.
template <typename State> State* madeDeviceState(const PlotContext* ctx) {
    return static_cast<State*>(ctx->deviceState);
}

inline void freeDeviceState(PlotContext* ctx) {
    std::free(ctx->deviceState);
    ctx->deviceState = nullptr;
}

} // namespace kalvot
