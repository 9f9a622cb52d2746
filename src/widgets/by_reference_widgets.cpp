// The by-reference entries of the widget creators, getters and per-widget setters.
#include "kalvot.h"
#include "widgets/by_reference.h"

using namespace kalvot;

extern "C" {

void WGLAB(const int* parent, const char* label, int* id, int labelLength) {
    *id = wglab(*parent, BoundedText<labelLimit>(label, labelLength, Blanks::Trimmed).c_str());
}

} // extern "C"
