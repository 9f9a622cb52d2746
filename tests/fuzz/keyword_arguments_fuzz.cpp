// Every keyword routine of the public interface given any keyword bytes, at a level where it
// acts: an unknown keyword is refused with a warning (or the toolkit's error box, answered at
// once here), a known one acts, and neither leaves the plot's level or a setting out of its
// range. metafl is called as at level 0 and its choice undone, so that the one quiet plot of the
// run stays open; the by-reference entries get blank-padded fields of any declared length.
// Input: calls, each a routine byte, a value byte, then its keywords, each up to an LF.
#include "answer_boxes.h"
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "quiet_plot.h"

#include <string>
#include <vector>

namespace {

void projection(float*, float*) {}
void windowSize(int, int, int, int, int) {}

// metafl as a program calls it before dorude; the quiet plot's device is kept.
void chooseDevice(PlotContext* ctx, const char* keyword) {
    const SessionState kept = ctx->session;
    ctx->session.plotLevel = 0;
    metafl(keyword);
    const int code = ctx->session.deviceCode;
    FUZZ_CHECK(code == kept.deviceCode || (code >= 1 && code <= 802));
    ctx->session = kept;
}

// A by-reference field: the keyword's bytes, blank-padded or cut to the declared length.
std::string field(const std::string& keyword, int length) {
    std::string f = keyword.substr(0, static_cast<size_t>(length));
    f.resize(static_cast<size_t>(length), ' ');
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    answerEveryBox();
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openQuietPlot();
    FuzzInput input(data, size);
    while (!input.rest().empty()) {
        const uint8_t routine = input.byte();
        const uint8_t value = input.byte();
        const std::string k(input.line());
        const std::string k2(input.line());
        const char* a = k.c_str();
        const char* b = k2.c_str();
        const int id = 1 + value % 9;
        const float v = static_cast<float>(value) / 64.0f;
        switch (routine % 30) {
        case 0:
            chooseDevice(ctx, a);
            break;
        case 1:
            setcbk(projection, a);
            break;
        case 2:
            wincbk(windowSize, a);
            break;
        case 3:
            setvlt(a);
            break;
        case 4:
            color(a);
            break;
        case 5: {
            // projct acts at level 1 only: the axis system drawn last is ended first.
            const int level = ctx->session.plotLevel;
            ctx->session.plotLevel = 1;
            projct(a);
            ctx->session.plotLevel = level;
            break;
        }
        case 6:
            light(a);
            break;
        case 7:
            litmod(id, a);
            break;
        case 8:
            litpos(id, v, -v, 2.0f * v, a);
            break;
        case 9:
            litopt(id, v, a);
            break;
        case 10:
            litop3(id, v, v / 2, 1.0f - v, a);
            break;
        case 11:
            matopt(v, a);
            break;
        case 12:
            matop3(v, v / 2, 1.0f - v, a);
            break;
        case 13:
            shield(a, b);
            break;
        case 14: {
            float x[3] = {3, 1, 2}, y[3] = {1, 2, 3};
            sortr2(x, y, 3, a);
            break;
        }
        case 15:
            psfont(a);
            break;
        case 16:
            BMPFNT(a);
            break;
        case 17:
            swgmrg(value - 128, a);
            break;
        case 18: {
            const std::vector<float> values(value % 40, v);
            swgray(values.data(), static_cast<int>(values.size()), a);
            break;
        }
        case 19:
            swgclr(v, v / 2, 1.0f - v, a);
            break;
        case 20:
            swgpop(a);
            break;
        case 21:
            swgmod(a);
            break;
        case 22:
            swgtyp(a, b);
            break;
        case 23:
            swgjus(a, b);
            break;
        case 24:
            swgopt(a, b);
            break;
        case 25:
            swgiop(value - 128, a);
            break;
        case 26:
            swgmix(a, b);
            break;
        case 27: {
            const std::string f = field(k, value % 9);
            const float r = v, g = v / 2, bl = 1.0f - v;
            SWGCLR(&r, &g, &bl, f.data(), static_cast<int>(f.size()));
            break;
        }
        case 28: {
            const std::string f = field(k, value % 9), f2 = field(k2, value / 9 % 9);
            if (value & 1)
                SWGJUS(f.data(), f2.data(), static_cast<int>(f.size()),
                       static_cast<int>(f2.size()));
            else
                SWGTYP(f.data(), f2.data(), static_cast<int>(f.size()),
                       static_cast<int>(f2.size()));
            break;
        }
        default: {
            const std::string f = field(k, value % 300), f2 = field(k2, value / 9 % 9);
            SWGOPT(f.data(), f2.data(), static_cast<int>(f.size()), static_cast<int>(f2.size()));
            break;
        }
        }
        FUZZ_CHECK(ctx->session.plotLevel == 1);
    }
    return 0;
}
