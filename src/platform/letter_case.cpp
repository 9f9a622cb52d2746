#include "platform/letter_case.h"

#include <algorithm>
#include <array>

namespace win::detail {

namespace {

// The characters first to last, every step-th of them, fold to the character delta further on.
struct FoldRange {
    char32_t first, last;
    int delta;
    unsigned step;
};

// Unicode's simple case folding (statuses C and S of its case folding table) of the blocks
// below, in code order.
constexpr std::array<FoldRange, 42> foldRanges{{
    // Basic Latin, Latin-1 (the micro sign folds to the Greek mu)
    {0x0041, 0x005A, 32, 1},
    {0x00B5, 0x00B5, 775, 1},
    {0x00C0, 0x00D6, 32, 1},
    {0x00D8, 0x00DE, 32, 1},
    // Latin Extended-A (U+0130, the dotted capital I, has no simple folding)
    {0x0100, 0x012E, 1, 2},
    {0x0132, 0x0136, 1, 2},
    {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},
    {0x0178, 0x0178, -121, 1},
    {0x0179, 0x017D, 1, 2},
    {0x017F, 0x017F, -268, 1},
    // Greek and Coptic
    {0x0370, 0x0372, 1, 2},
    {0x0376, 0x0376, 1, 1},
    {0x037F, 0x037F, 116, 1},
    {0x0386, 0x0386, 38, 1},
    {0x0388, 0x038A, 37, 1},
    {0x038C, 0x038C, 64, 1},
    {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},
    {0x03A3, 0x03AB, 32, 1},
    {0x03C2, 0x03C2, 1, 1},
    {0x03CF, 0x03CF, 8, 1},
    {0x03D0, 0x03D0, -30, 1},
    {0x03D1, 0x03D1, -25, 1},
    {0x03D5, 0x03D5, -15, 1},
    {0x03D6, 0x03D6, -22, 1},
    {0x03D8, 0x03EE, 1, 2},
    {0x03F0, 0x03F0, -54, 1},
    {0x03F1, 0x03F1, -48, 1},
    {0x03F4, 0x03F4, -60, 1},
    {0x03F5, 0x03F5, -64, 1},
    {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, -7, 1},
    {0x03FA, 0x03FA, 1, 1},
    {0x03FD, 0x03FF, -130, 1},
    // Cyrillic and the Cyrillic Supplement
    {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1},
    {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},
    {0x04C0, 0x04C0, 15, 1},
    {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x052E, 1, 2},
}};

} // namespace

wchar_t foldCase(wchar_t c) {
    const auto code = static_cast<char32_t>(c);
    if (code < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
    const auto range =
        std::lower_bound(foldRanges.begin(), foldRanges.end(), code,
                         [](const FoldRange& r, char32_t value) { return r.last < value; });
    if (range == foldRanges.end() || code < range->first ||
        (code - range->first) % range->step != 0)
        return c;
    return static_cast<wchar_t>(static_cast<int>(code) + range->delta);
}

bool hasMnemonic(std::wstring_view text, wchar_t letter) {
    // "&&" shows one '&' and marks nothing.
    for (size_t amp = text.find(L'&'); amp != std::wstring_view::npos && amp + 1 < text.size();
         amp = text.find(L'&', amp + 2)) {
        if (text[amp + 1] != L'&') return foldCase(text[amp + 1]) == foldCase(letter);
    }
    return false;
}

std::wstring foldCase(std::wstring_view text) {
    std::wstring folded(text);
    for (wchar_t& c : folded) c = foldCase(c);
    return folded;
}

} // namespace win::detail
