// Case folding and the character classes on any text.
// Input: a result length (byte), then the text.
#include "fuzz_input.h"
#include "support/case_folding.h"

#include <string>

using namespace enf;

namespace {

// Feeds one arbitrary text to the case routines and checks what they give back against the
// untouched original. The entry point takes a result length, then checks the folding of the whole
// text and the class of each character. Lengths leave out trailing blanks; for an empty or blank
// text, npos + 1 wraps to 0.
size_t trimmedLength(std::string_view text) {
    return text.find_last_not_of(' ') + 1;
}

// Only the trimmed text changes, and there only the characters change allows.
template <class Allowed>
void checkChange(std::string_view before, std::string_view after, Allowed allowed) {
    FUZZ_CHECK(after.size() == before.size());
    const size_t n = trimmedLength(before);
    for (size_t i = 0; i < before.size(); ++i) {
        if (i >= n || before[i] == after[i]) continue;
        FUZZ_CHECK(allowed(static_cast<unsigned char>(before[i]), after[i]));
    }
}

void checkFolding(std::string_view text, size_t length) {
    std::string upper(text), lower(text), folded(text);
    uppercase(upper);
    checkChange(text, upper,
                [](unsigned char c, char to) { return c >= 'a' && c <= 'z' && to == c - 32; });
    // checkChange also accepts a letter left as it was, so this loop is what catches a small
    // letter that was missed.
    for (size_t i = 0; i < trimmedLength(text); ++i) FUZZ_CHECK(upper[i] < 'a' || upper[i] > 'z');

    lowcase(lower);
    checkChange(text, lower,
                [](unsigned char c, char to) { return c >= 'A' && c <= 'Z' && to == c + 32; });
    for (size_t i = 0; i < trimmedLength(text); ++i) FUZZ_CHECK(lower[i] < 'A' || lower[i] > 'Z');

    int lun = -1;
    CaseFold(folded, lun);
    FUZZ_CHECK(lun == static_cast<int>(trimmedLength(text)));
    checkChange(text, folded, [](unsigned char c, char to) {
        // The accented small vowels of Italian, and the capitals they become.
        constexpr std::string_view accented = "\xE0\xE8\xE9\xEC\xF2\xF9", capitals = "AEEIOU";
        // The cast back to char lets the byte match the view's elements: 0xE9 is found at 2, and
        // capitals[2] is 'E'.
        const size_t vowel = accented.find(static_cast<char>(c));
        return (c >= 'a' && c <= 'z' && to == c - 32) ||
               (vowel != std::string_view::npos && to == capitals[vowel]);
    });

    std::string argument(text), result(length, '?');
    fold(argument, result);
    FUZZ_CHECK(argument == upper);
    // Padding before the cut covers both cases: "AB" gives "AB   " for length 5 and "A" for length
    // 1.
    FUZZ_CHECK(result == (upper + std::string(length, ' ')).substr(0, length));
    // fold has changed argument in place, so unfold needs the original text again.
    argument = text;
    unfold(argument, result);
    FUZZ_CHECK(argument == lower);
    FUZZ_CHECK(result == (lower + std::string(length, ' ')).substr(0, length));
}

void checkClasses(std::string_view text) {
    for (char c : text) {
        const char op = operator_(c);
        FUZZ_CHECK(op == ' ' || op == c);
        // '?' is no accepted class, so a result left unset fails.
        char r = '?';
        case_inquiry(c, r);
        FUZZ_CHECK(r == 'U' || r == 'L' || r == 'X');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    // Keeps the length within 0 to 63, so 130 gives 2; 0 tests an empty result.
    const size_t length = input.byte() % 64;
    checkFolding(input.rest(), length);
    checkClasses(input.rest());
    return 0;
}
