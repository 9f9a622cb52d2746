// Positions and sizes that no window can have, asked of the widget toolkit through its options
// and creators, on the X display of the tests: each is refused with a box or gives a widget
// within what an X window can be (32,767 pixels a side) whose pixels are no more than the screen
// shows; it is painted and shown, a drop-down list drops its list, and the program goes on.
// GoogleTest comes before Xlib, whose macros (None, Bool, ...) would spoil it.
#include <gtest/gtest.h>

#include "kalvot.h"
#include "kernel/plot_context.h"
#include "platform/win.h"
#include "platform/x11/x11_presenter.h"
#include "script/script.h"
#include "widgets/widget_state.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>

using namespace win;

namespace {

// The largest signed 16-bit value. The cases ask for it as an accepted extreme, and
// withinAWindowsRange measures the results against it.
constexpr int kLargestSide = 32767;

// One row of the table. The test calls make between wgini and wgfin, so the widgets it creates
// belong to an open main widget, and the id it returns decides whether the drop-down steps are
// played.
struct SizeCase {
    const char* what;
    const char* layout;
    // The caption of the box "Bad value" that refuses or bounds the request, or null when the
    // widget is bounded without one.
    const wchar_t* box;
    // Sets the options and makes the widgets in main; returns a drop-down list whose list is
    // to be dropped by a click on its arrow, or 0.
    std::function<int(int main)> make;
};

// The rows use negative values for pixels and positive ones for characters, so -200 asks for 200
// pixels. The option has to be set before the list is made; it goes back to 0 so that the extreme
// width applies to this list alone.
int dropDownOfWidth(int main, int width) {
    swgiop(width, "DLIS");
    const int id = wgdlis(main, "one|two|three", 1);
    swgiop(0, "DLIS");
    return id;
}

int labelSized(int main, int width, int height) {
    swgsiz(width, height);
    wglab(main, "label");
    return 0;
}

// Position and size go in through one call, so a refusal carries the caption swgwin rather than
// swgpos or swgsiz.
int labelPlaced(int main, int x, int y, int width, int height) {
    swgwin(x, y, width, height);
    wglab(main, "label");
    return 0;
}

// The rows pass n as 0 for left, 1 for top, 2 for right and 3 for bottom. The second label gives
// the layout something to place after the margin has been used. Setting the margin back to 0 must
// raise no box, because the test accepts exactly one.
int labelWithMargin(int main, int value, int n) {
    swgoff(value, n);
    wglab(main, "label");
    wglab(main, "below");
    swgoff(0, n);
    return 0;
}

// The expected caption is wglis, not swgiop: the option takes the huge count silently and the box
// comes only when the list is made.
int listShowing(int main, int lines) {
    swgiop(lines, "LIST");
    swgtyp("SCROLL", "LIST");
    wglis(main, "a|b|c", 1);
    swgiop(8, "LIST");
    swgtyp("AUTO", "LIST");
    return 0;
}

// Neighbouring values pin the limit: a FORM size of 32,767 must pass without a box, while 32,768
// must raise one. Multiples of 65,536 have zero in their low 16 bits, so a value cut to 16 bits
// would turn up as 0. Multiplying the id from wgstxt by 0 keeps the call in a single expression
// and reports that there is no drop-down list.
const SizeCase sizeCases[] = {
    {"dropped width 200 pixels", "VERT", nullptr, [](int m) { return dropDownOfWidth(m, -200); }},
    {"dropped width INT_MAX characters", "VERT", nullptr,
     [](int m) { return dropDownOfWidth(m, INT_MAX); }},
    {"dropped width INT_MIN pixels", "VERT", nullptr,
     [](int m) { return dropDownOfWidth(m, INT_MIN); }},
    {"dropped width 65,536 pixels", "VERT", nullptr,
     [](int m) { return dropDownOfWidth(m, -65536); }},
    {"dropped width 32,768 pixels", "VERT", nullptr,
     [](int m) { return dropDownOfWidth(m, -32768); }},
    {"dropped width 70,000 characters", "VERT", nullptr,
     [](int m) { return dropDownOfWidth(m, 70000); }},
    {"dropped width 1 << 26 characters", "VERT", nullptr,
     [](int m) { return dropDownOfWidth(m, 1 << 26); }},
    {"scrolled text of 1 << 26 lines", "VERT", L"wgstxt",
     [](int m) { return wgstxt(m, 1 << 26, 10) * 0; }},
    {"scrolled text of 32,768 lines", "VERT", L"wgstxt",
     [](int m) { return wgstxt(m, 32768, 10) * 0; }},
    {"list of 1 << 26 lines", "VERT", L"wglis", [](int m) { return listShowing(m, 1 << 26); }},
    {"list of 65,536 lines", "VERT", L"wglis", [](int m) { return listShowing(m, 65536); }},
    {"FORM size INT_MAX", "FORM", L"swgsiz", [](int m) { return labelSized(m, INT_MAX, INT_MAX); }},
    {"FORM size INT_MIN", "FORM", L"swgsiz", [](int m) { return labelSized(m, INT_MIN, INT_MIN); }},
    {"FORM size 65,536", "FORM", L"swgsiz", [](int m) { return labelSized(m, 65536, 65536); }},
    {"FORM size 32,767", "FORM", nullptr, [](int m) { return labelSized(m, 32767, 32767); }},
    {"FORM size 32,768", "FORM", L"swgsiz", [](int m) { return labelSized(m, 32768, 32768); }},
    {"FORM size 1 << 26", "FORM", L"swgsiz", [](int m) { return labelSized(m, 1 << 26, 20); }},
    {"FORM size negative", "FORM", L"swgsiz", [](int m) { return labelSized(m, -200, -30); }},
    {"FORM window INT_MIN, INT_MAX", "FORM", L"swgwin",
     [](int m) { return labelPlaced(m, INT_MIN, INT_MIN, INT_MAX, INT_MAX); }},
    {"FORM window INT_MAX", "FORM", L"swgwin",
     [](int m) { return labelPlaced(m, INT_MAX, INT_MAX, INT_MAX, INT_MAX); }},
    {"FORM window 32,767 at 32,767", "FORM", nullptr,
     [](int m) { return labelPlaced(m, kLargestSide, kLargestSide, kLargestSide, kLargestSide); }},
    {"FORM position INT_MAX", "FORM", L"swgpos",
     [](int m) {
         // The size that follows is an ordinary one, so only the position can cause the box.
         swgpos(INT_MAX, INT_MAX);
         swgsiz(100, 20);
         wglab(m, "label");
         return 0;
     }},
    {"FORM position negative", "FORM", L"swgpos",
     [](int m) {
         // Both coordinates are out of range, yet the call may raise only one box.
         swgpos(-65536, -40);
         swgsiz(100, 20);
         wglab(m, "label");
         return 0;
     }},
    {"top margin INT_MAX", "VERT", L"swgoff", [](int m) { return labelWithMargin(m, INT_MAX, 1); }},
    {"top margin INT_MIN", "VERT", L"swgoff", [](int m) { return labelWithMargin(m, INT_MIN, 1); }},
    {"left margin INT_MAX", "VERT", L"swgoff",
     [](int m) { return labelWithMargin(m, INT_MAX, 0); }},
    {"right margin 65,536", "HORI", L"swgoff", [](int m) { return labelWithMargin(m, 65536, 2); }},
    {"bottom margin 1 << 26", "VERT", L"swgoff",
     [](int m) { return labelWithMargin(m, 1 << 26, 3); }},
    {"margin by keyword INT_MIN", "VERT", L"swgmrg",
     [](int m) {
         swgmrg(INT_MIN, "LEFT");
         wglab(m, "label");
         swgmrg(0, "LEFT");
         return 0;
     }},
    {"default width INT_MAX characters", "HORI", nullptr,
     [](int m) {
         swgwth(INT_MAX);
         wglab(m, "label");
         wglab(m, "next");
         swgwth(20);
         return 0;
     }},
    {"table of 2,500 rows shown", "VERT", L"wgtbl",
     [](int m) {
         // The box is expected from wgtbl, so setting the option must itself stay silent.
         swgiop(65536, "TABL");
         wgtbl(m, 2500, 1);
         swgiop(8, "TABL");
         return 0;
     }},
};

class WidgetSizes : public ::testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override {
        std::unique_ptr<Presenter> x11 = displayPresenter();
        ASSERT_TRUE(x11 != nullptr) << "no X display: run the suite under xvfb-run";
        setPresenter(std::move(x11));
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
        ctx_ = kalvot::enterRoutine(0, 3, "fixture");
        session_ = std::make_unique<script::Session>();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the session first, then the widget state, the
        // context store and last the presenter.
        session_.reset();
        // GoogleTest runs TearDown even when an ASSERT ended SetUp early, so the context may still
        // be null here.
        if (ctx_ != nullptr && ctx_->widgetState != nullptr) {
            // A case that stops at an ASSERT after wgini never reaches wgfin, so the depth is
            // cleared by hand before the state is freed.
            ctx_->widgetState->nestingDepth = 0;
            kalvot::freeWidgetState(ctx_);
        }
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
        setPresenter(nullptr);
    }

    WidgetState* state() { return ctx_->widgetState; }

    PlotContext* ctx_ = nullptr;
    std::unique_ptr<script::Session> session_;
};

// The position is bounded only from below: a rectangle at 32,767 with a side of 32,767 ends at
// 65,534 and still passes. Empty sides pass too, but inverted ones do not.
bool withinAWindowsRange(const RECT& r) {
    return r.left >= -kLargestSide && r.top >= -kLargestSide && r.right - r.left >= 0 &&
           r.bottom - r.top >= 0 && r.right - r.left <= kLargestSide &&
           r.bottom - r.top <= kLargestSide;
}

TEST_P(WidgetSizes, AreRefusedOrBoundedAndShown) {
    const SizeCase& c = GetParam();
    // Has to come before make, since the refusals open their boxes while the widgets are being
    // created.
    script::answerEveryMessageBox();
    const int main = wgini(c.layout);
    ASSERT_GT(main, 0);
    const int dropDown = c.make(main);
    // These outlive the script steps, which write them by reference while wgfin runs; the checks
    // after wgfin read them.
    bool dropped = false;
    RECT droppedRect{};
    int records = 0;
    script::run(
        [&] {
            WidgetState* s = state();
            records = s->recordCount;
            for (int i = 0; i < s->recordCount; ++i) {
                RECT r{};
                // Records without a live window are skipped. Widget ids count from 1, so
                // windows[i] belongs to widget i + 1.
                if (s->windows[i] == nullptr || !GetWindowRect(s->windows[i], &r)) continue;
                EXPECT_TRUE(withinAWindowsRange(r))
                    << c.what << ": widget " << i + 1 << " at " << r.left << ", " << r.top << " of "
                    << r.right - r.left << " x " << r.bottom - r.top;
                // Its pixels are no more than the screen shows.
                const Surface* pixels = windowSurface(s->windows[i]);
                // The surface is checked apart from the rectangle: a window may be up to 32,767
                // wide while its pixels stay within the screen.
                EXPECT_LE(pixels->width, GetSystemMetrics(SM_CXSCREEN)) << c.what;
                EXPECT_LE(pixels->height, GetSystemMetrics(SM_CYSCREEN)) << c.what;
            }
            presenter().showPainted();
        },
        L"the widgets shown");
    if (dropDown > 0) {
        // A click on the arrow drops the list.
        HWND combo = state()->windows[dropDown - 1];
        RECT client{};
        GetClientRect(combo, &client);
        // The point is in the list's client coordinates, 4 pixels in from the right edge and
        // halfway down: for a client area of 200 x 24 it is 196, 12.
        script::clickAt({client.right - 4, client.bottom / 2}, combo);
        // The handle is captured by value because it is local to this block, which has ended by
        // the time wgfin plays the step.
        script::run(
            [&, combo] {
                dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
                SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0,
                             reinterpret_cast<LPARAM>(&droppedRect));
                presenter().showPainted();
            },
            L"the list dropped");
        // A second click on the arrow closes the list again, so that it is not left open when the
        // menu is used.
        script::clickAt({client.right - 4, client.bottom / 2}, combo);
    }
    // Ends the main widget; without this step wgfin would go on waiting for input.
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    // The main widget has a record of its own, so more than one means that the case still produced
    // a widget, even where its request was refused.
    EXPECT_GT(records, 1) << c.what;
    const auto shown = script::events(script::EventKind::MessageBox);
    if (c.box == nullptr) {
        EXPECT_TRUE(shown.empty()) << c.what;
    } else {
        // Fatal, because the next lines index the first box. One request with several bad values,
        // such as INT_MAX for both sides, must still give a single box.
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_EQ(shown[0].caption, c.box) << c.what;
        EXPECT_EQ(shown[0].text, L">>>> Bad value!") << c.what;
    }
    if (dropDown > 0) {
        EXPECT_TRUE(dropped) << c.what << ": the list does not drop";
        EXPECT_TRUE(withinAWindowsRange(droppedRect))
            << c.what << ": the dropped list is " << droppedRect.right - droppedRect.left
            << " pixels wide";
        // Catches a width that was bounded to almost nothing, which the range check alone would
        // let through.
        EXPECT_GT(droppedRect.right - droppedRect.left, 100) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(TooLarge, WidgetSizes, ::testing::ValuesIn(sizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             // GoogleTest wants unique names without spaces or punctuation, so
                             // rows must differ in their letters and digits: "dropped width 1 <<
                             // 26 characters" becomes droppedwidth126characters, and a minus sign
                             // alone would not tell two rows apart.
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

} // namespace
