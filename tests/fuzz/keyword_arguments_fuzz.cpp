// Every keyword routine of the public interface given any keyword bytes, at a level where it
// acts: an unknown keyword is refused with a warning (or the toolkit's error box, answered at
// once here), a known one acts, and neither leaves the plot's level or a setting out of its
// range. metafl is called as at level 0 and its choice undone, so that the one quiet plot of the
// run stays open; the by-reference entries get blank-padded fields of any declared length.
// The table and attribute routines act on a small widget tree of the input's own, made at their
// first call and closed with sendok and wgfin at the input's end (or earlier, so that they also
// meet a tree that has closed), with any row, column, count, number and widget identifier.
// Input: calls, each a routine byte, a value byte, then its keywords, each up to an LF; the
// widget routines then take their numbers from the bytes that follow.
#include "answer_boxes.h"
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "platform/presenter.h"
#include "quiet_plot.h"
#include "widgets/widget_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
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

// A row, column, count, index or number of decimals: mostly near the tables' sizes, -1 and 0
// included, sometimes far outside them.
int pickInteger(uint8_t b) {
    static constexpr int far[] = {INT_MIN, INT_MIN + 1, -1000000, -3, 1000000, INT_MAX};
    return b < 250 ? b % 8 - 2 : far[b - 250];
}

float pickFloat(uint8_t b) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    static const float special[] = {std::nanf(""),
                                    -std::nanf(""),
                                    inf,
                                    -inf,
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    -0.0f,
                                    1e10f,
                                    -123456789.0f,
                                    2147483648.0f,
                                    0.125f};
    constexpr int specials = sizeof special / sizeof special[0];
    return b < specials ? special[b] : static_cast<float>(b - 128) / 8.0f;
}

// The widgets the table and attribute routines act on, one of each kind they treat apart.
class WidgetTree {
public:
    // The tree of this input, made at the first call that needs it. The bits of shape choose
    // the two tables' header modes, the first's rows and the second's columns.
    void open(uint8_t shape) {
        if (state_ != State::None) return;
        state_ = State::Open;
        ids_.clear();
        static const char* const heads[] = {"NONE", "COLU", "ROWS", "BOTH"};
        const int main = wgini("VERT");
        swgopt("ON", "EDIT");
        swgopt(heads[shape & 3], "HEAD");
        ids_.push_back(wgtbl(main, 1 + (shape >> 4 & 3), 2));
        swgopt(heads[shape >> 2 & 3], "HEAD");
        ids_.push_back(wgtbl(main, 2, 1 + (shape >> 6)));
        ids_.push_back(main);
        ids_.push_back(wglab(main, "label"));
        ids_.push_back(wgtxt(main, "12"));
        ids_.push_back(wgltxt(main, "name", "3.5", 50));
        ids_.push_back(wglis(main, "one|two|three", 2));
        ids_.push_back(wgdlis(main, "a|b", 1));
        const int radio = wgbox(main, "x|y|z", 1);
        ids_.push_back(radio);
        ids_.push_back(radio + 2);
        ids_.push_back(wgscl(main, "scale", 0.0f, 10.0f, 5.0f, 1));
        ids_.push_back(wgbut(main, "check", 0));
        ids_.push_back(wgstxt(main, 3, 5));
        ids_.push_back(wgpbar(main, 0.0f, 10.0f, 1.0f));
        ids_.push_back(wgbas(main, "HORI"));
        const int popup = wgpop(main, "Menu");
        ids_.push_back(popup);
        ids_.push_back(wgapp(popup, "Entry"));
        const int file = wgfil(main, "file", "a.txt", "*.txt");
        ids_.push_back(file);
        ids_.push_back(file - 1);
        // Whatever options came before, every widget is made.
        for (int id : ids_) FUZZ_CHECK(id > 0);
    }
    // Ends the tree as a program does: sendok closes its main widget, wgfin's loop ends.
    void close() {
        if (state_ != State::Open) return;
        state_ = State::Closed;
        sendok();
        wgfin();
        const WidgetState* s = kalvot::currentPlotContext()->widgetState;
        FUZZ_CHECK(s != nullptr && s->toolkitState == kalvot::ToolkitEnded && s->nestingDepth == 0);
    }
    // After the input: the next one begins with a tree of its own.
    void finish() {
        close();
        state_ = State::None;
    }
    // Closes an open tree, or opens a new one after a closed one.
    void toggle(uint8_t shape) {
        if (state_ == State::Open)
            close();
        else {
            state_ = State::None;
            open(shape);
        }
    }
    // A widget of the tree, or an identifier that names none.
    int pick(uint8_t b) const {
        static constexpr int wrong[] = {0, -1, 1000, INT_MAX, INT_MIN};
        constexpr size_t wrongCount = sizeof wrong / sizeof wrong[0];
        const size_t k = b % (ids_.size() + wrongCount);
        return k < ids_.size() ? ids_[k] : wrong[k - ids_.size()];
    }

private:
    enum class State { None, Open, Closed };
    State state_ = State::None;
    std::vector<int> ids_;
};

// The table setters with fuzzed rows, columns, numbers and decimals.
void setCells(WidgetTree& tree, FuzzInput& input, int routine, int value, const char* text,
              const char* keyword) {
    const int id = tree.pick(input.byte());
    const int row = pickInteger(input.byte()), column = pickInteger(input.byte());
    const int decimals = pickInteger(input.byte());
    if (routine == 0)
        swgtbs(id, text, row, column, keyword);
    else if (routine == 1)
        swgtbf(id, pickFloat(static_cast<uint8_t>(value)), decimals, row, column, keyword);
    else
        swgtbi(id, value & 1 ? input.take<int>() : value - 128, row, column, keyword);
}

// A row or column transfer of n values: the array holds exactly n, so that a read or write
// past them is seen.
void transferCells(WidgetTree& tree, FuzzInput& input, bool set, const char* keyword) {
    const int id = tree.pick(input.byte());
    // Up to some more than a table holds, or none, or far fewer.
    static constexpr int far[] = {INT_MIN, -1000000, -1, 0, 64, 1000};
    const uint8_t b = input.byte();
    const int n = b < 250 ? b % 24 - 2 : far[b - 250];
    const int decimals = pickInteger(input.byte()), index = pickInteger(input.byte());
    std::vector<float> values(static_cast<size_t>(std::max(n, 0)));
    for (size_t k = 0; k < values.size(); ++k) values[k] = pickFloat(input.byte());
    if (set)
        swgtbl(id, values.data(), n, decimals, index, keyword);
    else
        gwgtbl(id, values.data(), n, index, keyword);
}

// The cell getters: a text of at most 80 bytes, ended, in a buffer of exactly 81.
void readCell(WidgetTree& tree, FuzzInput& input) {
    const int id = tree.pick(input.byte());
    const int row = pickInteger(input.byte()), column = pickInteger(input.byte());
    std::vector<char> text(81, 'x');
    text[80] = '\0';
    gwgtbs(id, row, column, text.data());
    FUZZ_CHECK(std::memchr(text.data(), '\0', text.size()) != nullptr);
    (void)gwgtbi(id, row, column);
    (void)gwgtbf(id, row, column);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    answerEveryBox();
    silenceConsole();
    // The widgets are made headless even where a display is named: nothing waits for input.
    win::setPresenter(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openQuietPlot();
    static WidgetTree tree;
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
        // The widget routines' tree is made in the shape of the first one's value.
        if (routine % 40 >= 30 && routine % 40 < 39) tree.open(value);
        switch (routine % 40) {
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
            // Column widths of the next table among them: any numbers, NaN and infinities too.
            std::vector<float> values(value % 40);
            for (float& x : values) x = pickFloat(input.byte());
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
        case 29: {
            const std::string f = field(k, value % 300), f2 = field(k2, value / 9 % 9);
            SWGOPT(f.data(), f2.data(), static_cast<int>(f.size()), static_cast<int>(f2.size()));
            break;
        }
        case 30:
        case 31:
        case 32:
            setCells(tree, input, routine % 40 - 30, value, a, b);
            break;
        case 33:
        case 34:
            transferCells(tree, input, routine % 40 == 33, a);
            break;
        case 35:
            readCell(tree, input);
            break;
        case 36:
            swgatt(tree.pick(input.byte()), a, b);
            break;
        case 37: {
            const int status = gwgatt(tree.pick(input.byte()), a);
            FUZZ_CHECK(status >= -1 && status <= 2);
            break;
        }
        case 38: {
            const int widget = tree.pick(input.byte());
            const std::string f = field(k, value % 300), f2 = field(k2, value / 9 % 9);
            SWGATT(&widget, f.data(), f2.data(), static_cast<int>(f.size()),
                   static_cast<int>(f2.size()));
            break;
        }
        default:
            tree.toggle(value);
            break;
        }
        FUZZ_CHECK(ctx->session.plotLevel == 1);
    }
    tree.finish();
    return 0;
}
