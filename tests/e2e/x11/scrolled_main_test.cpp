// Main widgets on the X display of the tests, with and without a window manager: one whose
// contents scroll opens at a size a person can use, scrolls, and ends at OK; a window that the
// X server sizes below its frame parts stays, and shows its contents again when it grows.
// GoogleTest comes before Xlib, whose macros (None, Bool, ...) would spoil it.
#include <gtest/gtest.h>

#include "kalvot.h"
#include "kernel/plot_context.h"
#include "platform/win.h"
#include "platform/x11/x11_presenter.h"
#include "script/script.h"
#include "widgets/widget_state.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace win;

namespace {

class OnTheDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<Presenter> x11 = displayPresenter();
        ASSERT_TRUE(x11 != nullptr) << "no X display: run the suite under xvfb-run";
        setPresenter(std::move(x11));
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
        ctx_ = kalvot::enterRoutine(0, 3, "fixture");
        session_ = std::make_unique<script::Session>();
    }
    void TearDown() override {
        session_.reset();
        if (ctx_ != nullptr && ctx_->widgetState != nullptr) {
            ctx_->widgetState->nestingDepth = 0;
            kalvot::freeWidgetState(ctx_);
        }
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
        setPresenter(nullptr);
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    WidgetState* state() { return ctx_->widgetState; }
    // The top-level window of a main widget: its scrolling frame, or its own window.
    HWND topLevelOf(int main) {
        const WidgetRecord& r = state()->records[main - 1];
        return r.parent != 0 ? reinterpret_cast<HWND>(r.parent) : state()->windows[main - 1];
    }

    // Inside a wait of the toolkit's loop: takes what the X server sent, dispatches what is
    // queued and puts what changed on the screen, until the condition holds or a few seconds
    // have passed (the window manager answers in its own time).
    bool settleUntil(const std::function<bool()>& condition) {
        for (int step = 0; step < 250; ++step) {
            presenter().takeDeliveredInput();
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            presenter().showPainted();
            XSync(display_, False);
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The mapped child of the root window (the window manager's frame or the window itself)
    // that is or holds the X window of this title.
    Window shownTitled(const std::string& title) {
        Window found = None;
        visit(DefaultRootWindow(display_), title, &found);
        return found;
    }
    void visit(Window parent, const std::string& title, Window* found) {
        Window root = None, up = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
        for (unsigned int i = 0; i < count && *found == None; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, children[i], &name) && name != nullptr) {
                XWindowAttributes a{};
                if (title == name && XGetWindowAttributes(display_, children[i], &a) &&
                    a.map_state == IsViewable)
                    *found = children[i];
                XFree(name);
            }
            if (*found == None) visit(children[i], title, found);
        }
        if (children != nullptr) XFree(children);
    }
    RECT geometryOf(Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(display_, window, &a);
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y, x + a.width, y + a.height};
    }
    Surface pixelsOf(Window window) {
        const RECT r = geometryOf(window);
        const int width = r.right - r.left, height = r.bottom - r.top;
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) return {};
        Surface out(width, height, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.row(y)[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return out;
    }
    // The X window of this title shows the window's image where the platform has it.
    bool showsItsImage(const std::string& title, HWND hwnd) {
        const Window shown = shownTitled(title);
        if (shown == None) return false;
        const RECT at = geometryOf(shown), image = windowImageRect(hwnd);
        return at.left == image.left && at.top == image.top && at.right == image.right &&
               at.bottom == image.bottom && pixelsOf(shown).pixels == windowImage(hwnd).pixels;
    }

    Display* display_ = nullptr;
    PlotContext* ctx_ = nullptr;
    std::unique_ptr<script::Session> session_;
};

bool sameSize(const RECT& r, int width, int height) {
    return r.right - r.left == width && r.bottom - r.top == height;
}

RECT rectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT clientOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

struct ScrolledCase {
    const char* what;
    const char* layout;
    int width, height; // given by swgsiz before wgini, else 0
    int labels;        // made in a VERT main widget; a FORM one gets two placed widgets
    bool tall;         // the labels are taller than the screen
};

const ScrolledCase scrolledCases[] = {
    {"alone", "VERT", 0, 0, 1, false},
    {"sized", "VERT", 600, 400, 1, false},
    {"form", "FORM", 0, 0, 0, false},
    {"taller than the screen", "VERT", 0, 0, 70, true},
};

class ScrolledMain : public OnTheDisplay, public ::testing::WithParamInterface<ScrolledCase> {};

TEST_P(ScrolledMain, OpensAtAUsableSizeScrollsAndEndsAtOk) {
    const ScrolledCase& c = GetParam();
    swgtit("Scrolled");
    swgtyp("SCROLL", "MAIN");
    if (c.width > 0) swgsiz(c.width, c.height);
    const int main = wgini(c.layout);
    ASSERT_GT(main, 0);
    if (std::string(c.layout) == "FORM") {
        swgpos(10, 10);
        swgsiz(300, 30);
        wglab(main, "a placed label");
        swgpos(10, 60);
        swgsiz(100, 30);
        wgok(main);
    } else {
        for (int k = 0; k < c.labels; ++k) wglab(main, "a label");
        wgok(main);
    }
    HWND frame = topLevelOf(main), inner = state()->windows[main - 1];
    ASSERT_NE(frame, inner);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    bool shown = false, scrolled = false;
    script::run(
        [&] {
            shown = settleUntil([&] { return showsItsImage("Scrolled", frame); });
            const RECT outer = rectOf(frame), view = clientOf(frame), content = clientOf(inner);
            EXPECT_LE(outer.right - outer.left, screenWidth) << c.what;
            EXPECT_LE(outer.bottom - outer.top, screenHeight) << c.what;
            if (c.width > 0) {
                EXPECT_TRUE(sameSize(outer, c.width, c.height))
                    << c.what << ": " << outer.right - outer.left << " x "
                    << outer.bottom - outer.top;
            }
            // The view shows a part of the contents a person can use: the whole width, and
            // the whole height unless they are taller than the screen.
            EXPECT_GE(view.right, content.right) << c.what;
            if (!c.tall)
                EXPECT_GE(view.bottom, content.bottom) << c.what;
            else
                EXPECT_GE(view.bottom, screenHeight / 2) << c.what;
            // A scroll bar moves the contents where they are larger than the view.
            int low = 0, high = 0;
            GetScrollRange(frame, SB_VERT, &low, &high);
            EXPECT_EQ(high > low, content.bottom > view.bottom) << c.what;
            GetScrollRange(frame, SB_HORZ, &low, &high);
            EXPECT_EQ(high > low, content.right > view.right) << c.what;
        },
        L"the scrolled main widget shown");
    script::scrollWindow(SB_VERT, SB_BOTTOM);
    script::run(
        [&] {
            // At the end of the bar the contents' bottom edge, with the OK button, is in view.
            const RECT content = rectOf(inner), view = clientOf(frame);
            POINT origin{0, 0};
            ClientToScreen(frame, &origin);
            scrolled = content.bottom - content.top > view.bottom
                           ? content.bottom - origin.y == view.bottom
                           : content.top == origin.y;
            EXPECT_TRUE(settleUntil([&] { return showsItsImage("Scrolled", frame); })) << c.what;
        },
        L"the contents scrolled to their end");
    script::click(L"OK");
    wgfin();
    EXPECT_TRUE(shown) << c.what << ": the X window does not show the main widget";
    EXPECT_TRUE(scrolled) << c.what;
    EXPECT_FALSE(IsWindow(frame)) << c.what << ": OK did not end it";
    for (const auto& box : script::events(script::EventKind::MessageBox))
        ADD_FAILURE() << c.what << ": box " << std::string(box.caption.begin(), box.caption.end())
                      << ": " << std::string(box.text.begin(), box.text.end());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrolledMain, ::testing::ValuesIn(scrolledCases),
                         [](const ::testing::TestParamInfo<ScrolledCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

class ShrunkWindow : public OnTheDisplay {
protected:
    // A step of the script: the X server sizes the window of this title (through the X window
    // the platform shows, whatever frames it) to 60 x 4 pixels, then to 400 x 300.
    void shrinkAndGrow(const std::string& title) {
        script::run(
            [this, title] {
                HWND top = GetActiveWindow();
                ASSERT_TRUE(settleUntil([&] { return showsItsImage(title, top); })) << title;
                const Window shown = shownTitled(title);
                XResizeWindow(display_, shown, 60, 4);
                EXPECT_TRUE(settleUntil([&] {
                    return sameSize(windowImageRect(top), 60, 4) && showsItsImage(title, top);
                })) << title;
                EXPECT_TRUE(IsWindowVisible(top)) << title;
                XResizeWindow(display_, shown, 400, 300);
                EXPECT_TRUE(settleUntil([&] {
                    return sameSize(windowImageRect(top), 400, 300) && showsItsImage(title, top);
                })) << title;
                // Its contents are painted again: the image is not all one colour.
                const Surface image = windowImage(top);
                bool painted = false;
                for (uint32_t p : image.pixels) painted = painted || p != image.pixels.back();
                EXPECT_TRUE(painted) << title;
            },
            L"the window shrunk and grown");
    }
};

// A main widget's window (plain and scrolled) and a dialog's, sized by the X server to less
// than their menu bar or frame parts: each stays shown, shows its contents again when it grows,
// and ends at OK.
TEST_F(ShrunkWindow, StaysAndShowsItsContentsWhenItGrowsAgain) {
    for (const bool scrolling : {false, true}) {
        const std::string title = scrolling ? "Shrunk scrolled" : "Shrunk";
        swgtit(title.c_str());
        swgtyp(scrolling ? "SCROLL" : "NOSCROLL", "MAIN");
        const int main = wgini("VERT");
        ASSERT_GT(main, 0);
        wglab(main, "a label");
        wgok(main);
        HWND top = topLevelOf(main);
        shrinkAndGrow(title);
        script::click(L"OK");
        wgfin();
        EXPECT_FALSE(IsWindow(top)) << title;
    }
    swgtyp("NOSCROLL", "MAIN");
    swgtit("Shrunk dialog");
    shrinkAndGrow("Shrunk dialog");
    script::click(L"OK");
    char* answer = dwgtxt("Your name", "Smith"); // the caller's to free
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "Smith");
    std::free(answer);
    for (const auto& box : script::events(script::EventKind::MessageBox))
        ADD_FAILURE() << "box " << std::string(box.caption.begin(), box.caption.end()) << ": "
                      << std::string(box.text.begin(), box.text.end());
}

} // namespace
