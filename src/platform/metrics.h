// System metrics.
//
// Without a display the metrics are fixed, so that every layout is the same on every
// machine: a screen of 1280 x 1024 pixels (unless a test sets another), caption and menu
// bar 22, sizing frame 4, fixed (dialog) frame 3, border 1, scroll bars 17, icons 32 and
// small icons 16. A presenter with a display gives its own screen size.
#pragma once

#include "platform/sys_colors.h"
#include "platform/window.h"

namespace win {

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CXFIXEDFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYFIXEDFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;

// An unknown index gives 0.
int GetSystemMetrics(int index);


// The screen size reported while there is no display (tests may change it); {0, 0} restores
// the default 1280 x 1024.
void setScreenSize(int width, int height);

} // namespace win
