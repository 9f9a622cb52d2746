// Fixed-length texts padded with blanks: a view of a caller's characters with their declared
// length, and a small owning field of N characters.
//
// Rules shared by every routine that takes such a text:
// - "blank" is the character code 32 only; a TAB is not a blank for trimming or adjusting;
// - the trimmed length is the position of the last character that is not a blank (0 when
//   the whole field is blank);
// - assigning a text cuts it to the declared length or pads it with blanks;
// - left-adjusting moves the text over its leading blanks and blanks the freed positions at
//   the end, so the field keeps its length.
// Positions are counted from 0.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace kalvot {

inline constexpr char blankChar = ' ';

template <class Char> class BasicFixedText {
    static_assert(std::is_same_v<std::remove_const_t<Char>, char>);
    static constexpr bool isMutable = !std::is_const_v<Char>;

public:
    constexpr BasicFixedText() = default;
    constexpr BasicFixedText(Char* data, int length)
        : data_(data), length_(data != nullptr && length > 0 ? length : 0) {}
    constexpr BasicFixedText(std::span<Char> chars)
        : BasicFixedText(chars.data(), static_cast<int>(chars.size())) {}
    // A mutable view converts to a read-only one.
    template <class Other>
    requires(std::is_const_v<Char> &&
             !std::is_const_v<Other>) constexpr BasicFixedText(BasicFixedText<Other> other)
        : BasicFixedText(other.data(), other.length()) {}
    // Read-only views of ordinary texts, so that literals can be passed directly.
    constexpr BasicFixedText(std::string_view text) requires std::is_const_v<Char>
        : BasicFixedText(text.data(), static_cast<int>(text.size())) {}
    constexpr BasicFixedText(const char* text) requires std::is_const_v<Char>
        : BasicFixedText(std::string_view(text)) {}
    BasicFixedText(const std::string& text) requires std::is_const_v<Char>
        : BasicFixedText(std::string_view(text)) {}
    BasicFixedText(std::string& text)
        : BasicFixedText(text.data(), static_cast<int>(text.size())) {}

    constexpr Char* data() const { return data_; }
    constexpr int length() const { return length_; }
    constexpr Char& operator[](int pos) const { return data_[pos]; }
    // The character at pos, or a blank beyond the field.
    constexpr char at(int pos) const { return pos >= 0 && pos < length_ ? data_[pos] : blankChar; }

    constexpr std::string_view view() const {
        return {data_, static_cast<std::string_view::size_type>(length_)};
    }
    constexpr int trimmedLength() const {
        int n = length_;
        // Eight characters at a time, then four: in a word that is not all blanks, the last
        // character that is not a blank is its highest byte that differs from a blank.
        if (!std::is_constant_evaluated()) {
            static_assert(std::endian::native == std::endian::little, "the last byte is highest");
            constexpr std::uint64_t blankWord = 0x2020202020202020u;
            for (std::uint64_t word; n >= 8; n -= 8) {
                std::memcpy(&word, data_ + n - 8, 8);
                if (word != blankWord) return n - std::countl_zero(word ^ blankWord) / 8;
            }
            constexpr std::uint32_t blankHalf = 0x20202020u;
            if (std::uint32_t half; n >= 4) {
                std::memcpy(&half, data_ + n - 4, 4);
                if (half != blankHalf) return n - std::countl_zero(half ^ blankHalf) / 8;
                n -= 4;
            }
        }
        while (n > 0 && data_[n - 1] == blankChar) --n;
        return n;
    }
    // The text without its trailing blanks.
    constexpr std::string_view trimmed() const { return view().substr(0, trimmedLength()); }
    constexpr bool isBlank() const { return trimmedLength() == 0; }
    // Up to count characters from pos, as a view of the same characters.
    constexpr BasicFixedText sub(int pos, int count) const {
        pos = std::clamp(pos, 0, length_);
        return {data_ + pos, std::clamp(count, 0, length_ - pos)};
    }

    // The text cut to the declared length or padded with blanks.
    void assign(std::string_view text) const requires isMutable {
        int n = std::min(length_, static_cast<int>(text.size()));
        if (n > 0) std::memmove(data_, text.data(), static_cast<size_t>(n));
        fillFrom(n);
    }
    void fill(char c = blankChar) const requires isMutable { std::fill(data_, data_ + length_, c); }
    // Blanks every position from pos to the end.
    void fillFrom(int pos) const requires isMutable {
        if (pos < length_) std::fill(data_ + std::max(pos, 0), data_ + length_, blankChar);
    }
    void leftAdjust() const requires isMutable {
        int first = 0;
        while (first < length_ && data_[first] == blankChar) ++first;
        if (first == 0 || first == length_) return;
        std::memmove(data_, data_ + first, static_cast<size_t>(length_ - first));
        fillFrom(length_ - first);
    }
    // Removes the character at pos: the rest moves one place left, the last becomes a blank.
    void erase(int pos) const requires isMutable {
        if (pos < 0 || pos >= length_) return;
        std::memmove(data_ + pos, data_ + pos + 1, static_cast<size_t>(length_ - pos - 1));
        data_[length_ - 1] = blankChar;
    }
    void replace(char from, char to) const requires isMutable {
        std::replace(data_, data_ + length_, from, to);
    }
    void tabsToBlanks() const requires isMutable { replace('\t', blankChar); }

private:
    Char* data_ = nullptr;
    int length_ = 0;
};

using FixedText = BasicFixedText<char>;
using ConstFixedText = BasicFixedText<const char>;

// A field of N characters of its own, blank at the start.
template <int N> class FixedField {
    static_assert(N > 0);

public:
    FixedField() { chars_.fill(blankChar); }
    explicit FixedField(std::string_view text) { text_().assign(text); }

    FixedText text() { return text_(); }
    ConstFixedText text() const { return {chars_.data(), N}; }
    operator FixedText() { return text(); }
    operator ConstFixedText() const { return text(); }

    char* data() { return chars_.data(); }
    static constexpr int length() { return N; }
    char& operator[](int pos) { return chars_[static_cast<size_t>(pos)]; }
    std::string_view view() const { return text().view(); }
    std::string_view trimmed() const { return text().trimmed(); }
    void assign(std::string_view text) { text_().assign(text); }

private:
    FixedText text_() { return {chars_.data(), N}; }
    std::array<char, N> chars_;
};

} // namespace kalvot
