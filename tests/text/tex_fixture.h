// Formula mode on the default font at height 36 (fixed pitch: every character advances by the
// height less one, with no gap), with the size of a formula as measureText gives it.
#pragma once

#include "kernel/plot_context.h"
#include "text/messages.h"
#include "text/text_fixture.h"

#include <ostream>
#include <string>

using Steps = std::vector<RecordedStep>;

struct TexSize {
    int width, height, depth;
    bool operator==(const TexSize&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TexSize& s) {
    return out << "{" << s.width << ", " << s.height << ", " << s.depth << "}";
}

class TexFormulas : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        ctx->text.texMode = 1;
        height(36);
    }
    TexSize measured(const std::string& formula) {
        TexSize s{};
        kalvot::measureText(ctx, formula.c_str(), &s.height, &s.depth, &s.width);
        return s;
    }
    // The strokes of a formula, with the distance its text position advanced.
    Steps drawnAt(const std::string& formula, int x, int y, float* advance = nullptr) {
        Steps steps = strokesOf(formula.c_str(), x, y);
        if (advance != nullptr) *advance = ctx->font.textX - static_cast<float>(x);
        return steps;
    }
};
