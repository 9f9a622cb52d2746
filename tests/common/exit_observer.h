// While it lives, the process's end goes to a function first: one that throws stops the end,
// one that returns lets the process end. An observer of the platform that sees nothing else.
#pragma once

#include "platform/observer.h"

class ExitObserver final : public win::Observer {
public:
    explicit ExitObserver(void (*onExit)(int status))
        : onExit_(onExit), previous_(win::setObserver(this)) {}
    ~ExitObserver() override { win::setObserver(previous_); }
    ExitObserver(const ExitObserver&) = delete;
    ExitObserver& operator=(const ExitObserver&) = delete;

    void processExit(int status) override { onExit_(status); }

private:
    void (*onExit_)(int);
    win::Observer* previous_;
};
