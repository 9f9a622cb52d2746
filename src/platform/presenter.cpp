#include "platform/presenter.h"

namespace win {

namespace {

class HeadlessPresenter final : public Presenter {
public:
    SIZE screenSize() const override { return {0, 0}; }
    bool waitForInput(const std::wstring&) override { return false; }
};

std::unique_ptr<Presenter>& current() {
    static std::unique_ptr<Presenter> instance = std::make_unique<HeadlessPresenter>();
    return instance;
}

} // namespace

Presenter& presenter() {
    return *current();
}

void setPresenter(std::unique_ptr<Presenter> presenter) {
    current() = presenter ? std::move(presenter) : std::make_unique<HeadlessPresenter>();
}

} // namespace win
