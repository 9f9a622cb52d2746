/*
 * Keeps the process's one presenter in a static slot, filled on first use or by setPresenter,
 * beside the depth left by the latest attempt to open the display.
 */
#include "platform/presenter.h"

#ifdef KALVOT_X11
#include "platform/x11/x11_presenter.h"
#endif

namespace win {

namespace {

class HeadlessPresenter final : public Presenter {
public:
    SIZE screenSize() const override { return {0, 0}; }
    bool waitForInput(const std::wstring&) override { return false; }
};

std::unique_ptr<Presenter>& current() {
    static std::unique_ptr<Presenter> instance;
    return instance;
}

int unusedDepth = 0;

} // namespace

std::unique_ptr<Presenter> displayPresenter() {
    // Cleared first, so a depth from an earlier attempt cannot outlive it.
    unusedDepth = 0;
#ifdef KALVOT_X11
    return x11::openPresenter(unusedDepth);
#else
    return nullptr;
#endif
}

int unusedDisplayDepth() {
    return unusedDepth;
}

Presenter& presenter() {
    std::unique_ptr<Presenter>& p = current();
    if (!p) p = displayPresenter();
    if (!p) p = std::make_unique<HeadlessPresenter>();
    return *p;
}

void setPresenter(std::unique_ptr<Presenter> presenter) {
    // Null stores a headless object, since an empty slot would make presenter() try the display;
    // the replaced presenter is destroyed, ending references to it.
    current() = presenter ? std::move(presenter) : std::make_unique<HeadlessPresenter>();
}

} // namespace win
