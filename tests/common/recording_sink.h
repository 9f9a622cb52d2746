// A recording of what the device dispatch draws: moves, draws, colours and device fills in
// plot units, in order. Install it in a plot's state block; it removes itself when it goes.
#pragma once

#include "devices/draw_observer.h"
#include "kernel/plot_context.h"

#include <ostream>
#include <span>
#include <vector>

// Each observer call appends one step to a single list, which a test can compare with expected
// steps built by the small factory functions. A step carries the fields of every kind, those it
// does not use left at their defaults, so one member-wise equality serves all kinds. The sink
// registers itself in the context by raw pointer, so the context must outlive it.
struct RecordedStep {
    enum Kind { Move, Draw, Colour, Fill } kind;
    float x = 0, y = 0;                  // Move, Draw
    int colour = 0;                      // Colour, Fill
    std::vector<float> xs = {}, ys = {}; // Fill

    // Coordinates compare exactly, with no tolerance.
    bool operator==(const RecordedStep&) const = default;
};

inline RecordedStep moveTo(float x, float y) {
    return {RecordedStep::Move, x, y};
}
inline RecordedStep drawTo(float x, float y) {
    return {RecordedStep::Draw, x, y};
}
inline RecordedStep colourOf(int value) {
    return {RecordedStep::Colour, 0, 0, value};
}

// A fill prints its point count alone, so two fills that differ only in coordinates look the same
// here though they compare unequal.
inline std::ostream& operator<<(std::ostream& out, const RecordedStep& step) {
    switch (step.kind) {
    case RecordedStep::Move:
        return out << "move(" << step.x << ", " << step.y << ")";
    case RecordedStep::Draw:
        return out << "draw(" << step.x << ", " << step.y << ")";
    case RecordedStep::Colour:
        return out << "colour(" << step.colour << ")";
    case RecordedStep::Fill:
        return out << "fill(" << step.xs.size() << " points, colour " << step.colour << ")";
    }
    return out;
}

class RecordingSink final : public kalvot::DrawObserver {
public:
    explicit RecordingSink(PlotContext* ctx) : ctx_(ctx) { ctx_->drawObserver = this; }
    // Clears the slot only while it still points here, so a sink installed later stays in place;
    // an observer replaced at construction is not restored.
    ~RecordingSink() {
        if (ctx_->drawObserver == this) ctx_->drawObserver = nullptr;
    }
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    // Only pen code 2 records a draw; any other value, such as 3, records a move.
    void moveDraw(float x, float y, int penCode) override {
        steps.push_back({penCode == 2 ? RecordedStep::Draw : RecordedStep::Move, x, y});
    }
    void colour(int value) override { steps.push_back(colourOf(value)); }
    // The spans do not own their points, so the step copies them to outlast the call.
    void fill(std::span<const float> x, std::span<const float> y, int colour) override {
        steps.push_back(
            {RecordedStep::Fill, 0, 0, colour, {x.begin(), x.end()}, {y.begin(), y.end()}});
    }

    // The moves and draws alone.
    std::vector<RecordedStep> lines() const {
        std::vector<RecordedStep> result;
        for (const RecordedStep& step : steps)
            if (step.kind == RecordedStep::Move || step.kind == RecordedStep::Draw)
                result.push_back(step);
        return result;
    }

    std::vector<RecordedStep> steps;

private:
    PlotContext* ctx_;
};
