// The by-reference entries' texts: the caller's blank-padded fields as the toolkit's
// routines take them, terminated in bounded buffers, and text results copied back.
#pragma once

#include "kernel/fixed_text.h"
#include "widgets/allocation.h"

#include <array>
#include <cstdint>

struct PlotContext;

namespace kalvot {

// Buffer limits of the entries' texts.
constexpr int keywordLimit = 4;
constexpr int labelLimit = 80;
constexpr int titleLimit = 132;
constexpr int textLimit = 256;

enum class Blanks { Kept, Trimmed };

// Copies the first limit characters of field (fewer when it is shorter, none when it is null)
// into dst, which holds limit + 1 bytes, without its trailing blanks when trimmed, and
// terminates it.
void copyField(ConstFixedText field, int limit, Blanks blanks, char* dst);

// A field cut to Limit characters, terminated.
template <int Limit> class BoundedText {
public:
    BoundedText(const char* chars, int length, Blanks blanks = Blanks::Kept) {
        copyField({chars, length}, Limit, blanks, chars_.data());
    }
    const char* c_str() const { return chars_.data(); }

private:
    std::array<char, Limit + 1> chars_;
};
using Keyword = BoundedText<keywordLimit>;

// A whole field, terminated in a buffer of its length plus one byte; null when there is no
// memory for it.
class FieldText {
public:
    FieldText(const char* chars, int length, Blanks blanks);
    const char* c_str() const { return chars_.get(); }
    explicit operator bool() const { return chars_ != nullptr; }

private:
    Buffer<char> chars_;
};

// Copies text into the field and fills the rest with blanks; no text fills it with blanks.
void copyBack(char* chars, int length, const char* text);

// Sets the callback convention of the block's toolkit from the byte at byValue: 1 passes
// the callbacks' integers by value, 0 by reference. Without a toolkit nothing happens.
void setCallbackConvention(PlotContext* ctx, const uint8_t* byValue);

} // namespace kalvot
