/*
 * Converts between fixed-length text fields and terminated strings. Fields pass through copyField
 * on the way in, into a caller's bounded buffer or one that FieldText allocates, and through
 * copyBack on the way out.
 */
#include "widgets/by_reference.h"

#include "kernel/plot_context.h"
#include "widgets/widget_state.h"

#include <algorithm>
#include <string_view>

namespace kalvot {

void copyField(ConstFixedText field, int limit, Blanks blanks, char* dst) {
    ConstFixedText head = field.sub(0, limit);
    std::string_view text = blanks == Blanks::Trimmed ? head.trimmed() : head.view();
    // std::copy, unlike memcpy, takes the null address of a null field's empty view.
    std::copy(text.begin(), text.end(), dst);
    // The text has at most limit characters, so the terminator falls within the limit + 1 bytes.
    dst[text.size()] = '\0';
}

// A negative length counts as 0 and still gets one byte for the terminator.
FieldText::FieldText(const char* chars, int length, Blanks blanks)
    : chars_(allocateBuffer<char>(static_cast<size_t>(std::max(length, 0)) + 1)) {
    if (chars_ != nullptr) copyField({chars, length}, length, blanks, chars_.get());
}

void copyBack(char* chars, int length, const char* text) {
    FixedText(chars, length).assign(text != nullptr ? std::string_view(text) : std::string_view());
}

void setCallbackConvention(PlotContext* ctx, const uint8_t* byValue) {
    if (ctx != nullptr && ctx->widgetState != nullptr) ctx->widgetState->callbackByValue = *byValue;
}

} // namespace kalvot
