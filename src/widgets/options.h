// Toolkit-wide options: helpers shared by the option routines and their readers.
#pragma once

#include <cstring>

struct WidgetState;

namespace kalvot {

// Number of keys in a keyword list.
inline int keyCount(const char* list) {
    return static_cast<int>((std::strlen(list) + 1) / 5);
}

// The screen width in pixels.
int screenWidth();
// Spacing in pixels for a factor: characters of size unit, or below -0.001 minus that
// percent of the screen width; truncated toward zero.
int spacingPixels(float factor, int unit);
// Default widget width in pixels: defaultWidth characters, or a percent of the screen.
int defaultWidthPixels(const WidgetState* state);
// Recomputes hSpacing and vSpacing from the factors and the character size.
void updateSpacings(WidgetState* state);

// The COLORREF of three components in [0, 1], or -1 for a component outside
// [-0.00001, 1.00001].
long colourOf(float red, float green, float blue);

} // namespace kalvot
