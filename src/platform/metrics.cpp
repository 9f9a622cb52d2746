/*
 * Answers metric queries from fixed values, except for the screen size, which is looked up again
 * on each call: the presenter's display first, then the size kept by setScreenSize, then a
 * default.
 */
#include "platform/metrics.h"

#include "platform/presenter.h"

namespace win {

namespace {
int screenWidth = 0;
int screenHeight = 0;

constexpr int kCaption = 22;
constexpr int kFrame = 4;
constexpr int kFixedFrame = 3;
constexpr int kScrollBar = 17;
} // namespace

// Stores the values unchecked; GetSystemMetrics ignores the pair unless both are positive, so
// (800, 0) still reports 1280 x 1024.
void setScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        SIZE display = presenter().screenSize();
        // Both sides are tested whichever one is asked for, so a half-empty display size never
        // supplies just one of them.
        if (display.cx > 0 && display.cy > 0) return index == SM_CXSCREEN ? display.cx : display.cy;
        if (screenWidth > 0 && screenHeight > 0)
            return index == SM_CXSCREEN ? screenWidth : screenHeight;
        return index == SM_CXSCREEN ? 1280 : 1024;
    }
    case SM_CYCAPTION:
    case SM_CYMENU:
        return kCaption;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kFrame;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return kFixedFrame;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return kScrollBar;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}


} // namespace win
