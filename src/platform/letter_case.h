// Texts compared regardless of case by one rule that no locale changes: mnemonics, class names,
// library names, list items and file names match alike whatever locale the program has set.
#pragma once

#include <string>
#include <string_view>

namespace win::detail {

// The character's case-folded form by Unicode's simple case folding, for Basic Latin, Latin-1,
// Latin Extended-A, Greek and Coptic, Cyrillic and the Cyrillic Supplement; every other
// character folds to itself. "I" and "i" always fold alike; the dotted capital I and the
// dotless small i of Turkish fold to themselves.
wchar_t foldCase(wchar_t c);
std::wstring foldCase(std::wstring_view text);
// Whether the text's mnemonic, the character after its first single '&' ("&&" shows one '&'),
// is the letter, case-folded.
bool hasMnemonic(std::wstring_view text, wchar_t letter);

} // namespace win::detail
