/*
 * Turns the bytes of a message into integer codes, merges escape and base letter pairs among them,
 * and writes codes back as bytes. The codes live in arrays that the caller owns, with a separate
 * count: decodeText fills one, composeAccents shortens it in place, and encodeUtf8 reads one and
 * fills a byte buffer. Composition looks a letter up by its position in a constant table, whose
 * column depends on the character set. A text or code that cannot be converted ends its routine at
 * once with a negative result, while a pair that cannot be composed just draws a warning and stays
 * in the text.
 */
#include "text/text_codes.h"

#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kalvot {

namespace {

// Warning 174 with the text that says what went wrong; result is returned to the caller.
int codeError(PlotContext* ctx, const char* text, int result) {
    // The text is stored first because the warn call carries nothing but the number.
    setUserMessage(ctx, text);
    warn(ctx, 174);
    return result;
}

// An accent group: its base letters and, per character set, the letter each composes to
// (32 where the set has no such letter).
struct AccentGroup {
    // The position of a letter here is the index into the four arrays below: 'a' is at 3 in the
    // first group, so it becomes 130 in set 0 and 228 in set 1. Groups with fewer than 12 letters
    // leave trailing zeros that a lookup cannot reach.
    std::string_view bases;
    std::array<std::uint8_t, 12> own;    // set 0: the library's own codes
    std::array<std::uint8_t, 12> latin1; // sets 1 and 6: ISO 8859-1
    std::array<std::uint8_t, 12> latin2; // set 2: ISO 8859-2
    std::array<std::uint8_t, 12> latin3; // set 3: ISO 8859-3
};

// Since this is not 0, composedCode reports success for such a pair: it turns into one blank,
// without a warning.
constexpr std::uint8_t B = 32; // no letter in the set

// Groups 1 to 8: umlauts and sharp s; ring, slash and ligature; tilde and the inverted
// marks; cedilla and diaeresis; acute; grave; circumflex; the Turkish marks (cedilla, breve,
// dot) with the umlauts of o and u.
constexpr AccentGroup accentGroups[8] = {
    {"AOUaous",
     {127, 128, 129, 130, 131, 132, 133},
     {196, 214, 220, 228, 246, 252, 223},
     {196, 214, 220, 228, 246, 252, 223},
     {196, 214, 220, 228, 246, 252, 223}},
    {"AOEaoe",
     {134, 135, 136, 137, 138, 139},
     {197, 216, 198, 229, 248, 230},
     {B, B, B, B, B, B},
     {B, B, B, B, B, B}},
    {"Nn!?", {140, 141, 185, 186}, {209, 241, 161, 191}, {B, B, B, B}, {209, 241, B, B}},
    {"CcEIei",
     {142, 143, 144, 145, 146, 147},
     {199, 231, 203, 207, 235, 239},
     {199, 231, B, B, 235, B},
     {199, 231, 203, 207, 235, 239}},
    {"AEIOUaeiou",
     {148, 149, 150, 151, 152, 153, 154, 155, 156, 157},
     {193, 201, 205, 211, 218, 225, 233, 237, 243, 250},
     {193, 201, 205, 211, 218, 225, 233, 237, 243, 250},
     {193, 201, 205, 211, 218, 225, 233, 237, 243, 250}},
    {"AEIOUaeiou",
     {158, 159, 160, 161, 162, 163, 164, 165, 166, 167},
     {192, 200, 204, 210, 217, 224, 232, 236, 242, 249},
     {B, B, B, B, B, B, B, B, B, B},
     {192, 200, 204, 210, 217, 224, 232, 236, 242, 249}},
    {"AEIOUaeiou",
     {168, 169, 170, 171, 172, 173, 174, 175, 176, 177},
     {194, 202, 206, 212, 219, 226, 234, 238, 244, 251},
     {194, B, 206, 212, B, 226, B, 238, 244, B},
     {194, 202, 206, 212, 219, 226, 234, 238, 244, 251}},
    {"CcGgIiOoSsUu",
     {142, 143, 241, 243, 242, 244, 128, 131, 196, 206, 129, 132},
     {199, 231, B, B, B, B, 214, 246, B, B, 220, 252},
     {199, 231, B, B, B, B, 214, 246, 170, 186, 220, 252},
     {199, 231, 171, 187, 169, 185, 214, 246, 170, 186, 220, 252}},
};

// The composed letters of a group in a character set; null where no composition happens.
const std::array<std::uint8_t, 12>* composedLetters(const AccentGroup& group, int set) {
    // Whether the result is null depends on the set alone, not on the group, which lets
    // composeAccents test the first group for all of them.
    switch (set) {
    case 0:
        return &group.own;
    case 1:
    case 6:
        return &group.latin1;
    case 2:
        return &group.latin2;
    case 3:
        return &group.latin3;
    default:
        return nullptr;
    }
}

// The accented letter of the escape code followed by next, or 0 when no active group with
// that escape character has next as a base letter.
int composedCode(const FontState& f, int escape, int next) {
    // Groups may share an escape character: when next is no base letter of one, the search goes
    // on, and the first group that has it wins.
    for (int k = 0; k < 8; ++k) {
        if (f.accentChars[k] == 0 || f.accentChars[k] != escape) continue;
        const AccentGroup& group = accentGroups[k];
        // The range test precedes the cast because a large code could otherwise wrap onto a
        // letter: 321 cut to eight bits is 65, an 'A'.
        auto at = next > 0 && next < 128 ? group.bases.find(static_cast<char>(next))
                                         : std::string_view::npos;
        // composedLetters must not give null here; composeAccents returns early for such sets.
        if (at != std::string_view::npos) return (*composedLetters(group, f.characterSet))[at];
    }
    return 0;
}

bool isActiveEscape(const FontState& f, int code) {
    for (int escape : f.accentChars)
        if (escape != 0 && escape == code) return true;
    return false;
}

} // namespace

int decodeText(PlotContext* ctx, const char* bytes, int* codes, int max, int characterSet) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int count = 0;
    while (*p != 0) {
        int code = *p++;
        if (characterSet == 6 && code >= 128) {
            int more;
            // A byte from 128 to 191 can only continue a sequence, and one from 248 up would
            // announce more than four bytes.
            if (code < 192 || code >= 248) return codeError(ctx, "Syntax error in UTF string", -1);
            // The lead byte's range gives the number of bytes to follow, and the mask removes its
            // length marker. For 195 164 the lead leaves 3, and 3 * 64 + 36 gives 228.
            if (code < 224) {
                more = 1;
                code &= 31;
            } else if (code < 240) {
                more = 2;
                code &= 15;
            } else {
                more = 3;
                code &= 7;
            }
            for (; more > 0; --more) {
                const int c = *p;
                // The terminating zero fails this test too, so a sequence cut short cannot carry p
                // past the end of the text.
                if (c < 128 || c > 191) return codeError(ctx, "Syntax error in UTF string", -1);
                code = code * 64 + (c & 63);
                ++p;
            }
        }
        // Exactly max codes fit. Trailing blanks count here, as they are dropped only after the
        // loop.
        if (count == max) return codeError(ctx, "Not enough space in array", -2);
        codes[count++] = code;
    }
    while (count > 0 && codes[count - 1] == 32) --count;
    return count;
}

int encodeUtf8(PlotContext* ctx, const int* codes, int n, char* out, int capacity,
               int characterSet) {
    int length = 0;
    for (int i = 0; i < n; ++i) {
        // Unsigned, so that a negative code becomes a huge number and in set 6 ends in the error
        // branch.
        const auto code = static_cast<std::uint32_t>(codes[i]);
        std::uint8_t bytes[4];
        int size;
        // Outside set 6 just the low eight bits of a code are kept.
        if (characterSet != 6 || code < 128) {
            bytes[0] = static_cast<std::uint8_t>(code);
            size = 1;
        } else if (code < 2048) {
            bytes[0] = static_cast<std::uint8_t>(192 + (code >> 6));
            bytes[1] = static_cast<std::uint8_t>(128 + (code & 63));
            size = 2;
        } else if (code < 65536) {
            bytes[0] = static_cast<std::uint8_t>(224 + (code >> 12));
            bytes[1] = static_cast<std::uint8_t>(128 + ((code >> 6) & 63));
            bytes[2] = static_cast<std::uint8_t>(128 + (code & 63));
            size = 3;
        } else if (code < 0x200000) {
            // Four bytes carry 3 + 6 + 6 + 6 = 21 bits, hence the bound 0x200000.
            bytes[0] = static_cast<std::uint8_t>(240 + (code >> 18));
            bytes[1] = static_cast<std::uint8_t>(128 + ((code >> 12) & 63));
            bytes[2] = static_cast<std::uint8_t>(128 + ((code >> 6) & 63));
            bytes[3] = static_cast<std::uint8_t>(128 + (code & 63));
            size = 4;
        } else {
            return codeError(ctx, "Number too big for UTF8 conversion", -1);
        }
        // Equality is refused to keep a byte for the zero: capacity 4 takes three bytes of text.
        // After a failure out holds the earlier codes without a terminator.
        if (length + size >= capacity) return codeError(ctx, "Not enough space in string", -1);
        for (int k = 0; k < size; ++k) out[length++] = static_cast<char>(bytes[k]);
    }
    // The loop keeps length below capacity, so this catches the case of no codes and no room at
    // all.
    if (length >= capacity) return codeError(ctx, "Not enough space in string", -1);
    out[length] = '\0';
    return length;
}

void composeAccents(PlotContext* ctx, int* codes, int* count) {
    const FontState& f = ctx->font;
    if (f.accentMode == 0 || composedLetters(accentGroups[0], f.characterSet) == nullptr) return;
    // kept never passes i, so writing into the array being read destroys no code still to come.
    int kept = 0;
    for (int i = 0; i < *count; ++i) {
        const int code = codes[i];
        // An escape character at the very end has no partner and stays without a warning.
        if (i + 1 < *count && isActiveEscape(f, code)) {
            const int next = codes[i + 1];
            // The doubled escape is tested first and needs no table.
            const int composed = next == code ? code : composedCode(f, code, next);
            if (composed != 0) {
                codes[kept++] = composed;
                ++i;
                continue;
            }
            const char detail[2] = {static_cast<char>(next), '\0'};
            warnText(ctx, 18, detail);
        }
        // Only the escape is stored; the code after it gets its own turn and may itself start a
        // pair.
        codes[kept++] = code;
    }
    *count = kept;
}

int removeBlanks(char* text, int n) {
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (text[i] != ' ') text[kept++] = text[i];
    // With no blank removed this writes text[n], so the buffer needs n + 1 bytes.
    text[kept] = '\0';
    return kept;
}

} // namespace kalvot
