// For the targets whose routines may open a message box: every box is answered at once with
// its first button, as a headless run has no person to click it.
#pragma once

#include "platform/observer.h"

inline void answerEveryBox() {
    class Answering : public win::Observer {
    public:
        int messageBoxOpened(const void*, std::wstring_view, std::wstring_view,
                             win::UINT) override {
            return 1;
        }
    };
    static Answering answering;
    win::setObserver(&answering);
}
