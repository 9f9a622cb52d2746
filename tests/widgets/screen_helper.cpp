/*
 * Passes the size straight to the platform layer, without checking it.
 */
#include "screen_helper.h"

#include "platform/metrics.h"

void setHeadlessScreen(int width, int height) {
    win::setScreenSize(width, height);
}
