/*
 * Converts text between the program's 8-bit encodings and wide strings, and checks and copies wide
 * text for the widgets. toWideString and fromWideString call decodeUserText and encodeUserText,
 * which pick a single-byte rule, a code page table or UTF-8 by the encoding number. The inner
 * functions report a ConversionError; the outer two turn that, or a lack of memory, into a message
 * box and an empty optional. Each code page table serves both directions, by index when decoding
 * and by search when encoding. The copy helpers and the mask check work on zero-terminated wide
 * strings and convert nothing.
 */
#include "widgets/text_encoding.h"

#include "platform/allocation.h"
#include "platform/file_names.h"
#include "widgets/widget_state.h"

#include <algorithm>
#include <array>
#include <new>

namespace kalvot {

namespace {

// Windows-1251, bytes 0x80 to 0xFF; 0x98, which the code page leaves undefined, is U+0098.
constexpr std::array<char16_t, 128> cyrillicPage = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// ISO 8859-7 with the euro, drachma and ypogegrammeni, bytes 0xA0 to 0xFF; the undefined
// bytes 0xAE, 0xD2 and 0xFF read as a blank.
constexpr std::array<char16_t, 96> greekPage = {
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x037A, 0x00AB,
    0x00AC, 0x00AD, 0x0020, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7,
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, 0x0390, 0x0391, 0x0392, 0x0393,
    0x0394, 0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,
    0x03A0, 0x03A1, 0x0020, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03AA, 0x03AB,
    0x03AC, 0x03AD, 0x03AE, 0x03AF, 0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3,
    0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0020};

// The byte of a code page table for unit, or a blank when the page lacks it. Only units of
// 16 bits can be in a page: the others are compared whole, not by their low bits.
template <size_t N> char lookUpByte(const std::array<char16_t, N>& page, int first, wchar_t u) {
    if (u < 0 || u > 0xFFFF) return ' ';
    auto it = std::find(page.begin(), page.end(), static_cast<char16_t>(u));
    if (it == page.end()) return ' ';
    // The position in the table gives the byte: U+0416 stands at index 70 of cyrillicPage, so the
    // result is 0x80 + 70 = 0xC6.
    return static_cast<char>(first + (it - page.begin()));
}

// Appends to out, so the caller clears it first. On an error out still holds the characters
// decoded up to that point.
ConversionError decodeUtf8(std::string_view text, std::wstring& out) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int follow;
        uint32_t c;
        // The lead byte tells how many bytes follow and supplies the top bits. A byte from 0x80 to
        // 0xBF cannot start a character, and 0xF8 and above is no lead byte either; both end in
        // the error branch.
        if (lead < 0x80) {
            follow = 0;
            c = lead;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            follow = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            c = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            follow = 3;
            c = lead & 0x07;
        } else {
            return ConversionError::BadUtf8Syntax;
        }
        for (int k = 1; k <= follow; ++k) {
            // A sequence cut off by the end of the text is an error; the test also keeps the next
            // read inside the text.
            if (i + k >= text.size()) return ConversionError::BadUtf8Syntax;
            auto b = static_cast<unsigned char>(text[i + k]);
            if (b < 0x80 || b > 0xBF) return ConversionError::BadUtf8Syntax;
            // Each following byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and then
            // 0x20AC, the euro sign.
            c = (c << 6) | (b & 0x3F);
        }
        // A wide unit holds 32 bits here, so characters beyond U+FFFF stay whole.
        out.push_back(static_cast<wchar_t>(c));
        i += static_cast<size_t>(follow) + 1;
    }
    return ConversionError::None;
}

ConversionError encodeUtf8(std::wstring_view text, std::string& out) {
    for (wchar_t unit : text) {
        // The unsigned cast turns a negative unit into a very large number, which then falls
        // through to the error branch instead of passing as ASCII.
        auto c = static_cast<uint32_t>(unit);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x200000) {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            return ConversionError::TooBigForUtf8;
        }
    }
    return ConversionError::None;
}

const char* routineOf(const WidgetState* state) {
    // The converters may be called without a state; the box then gets an empty routine name.
    return state != nullptr ? state->routineName : "";
}

} // namespace

ConversionError decodeUserText(int encoding, std::string_view text, std::wstring& out,
                               TextKind kind) {
    out.clear();
    // A byte yields at most one wide unit in each of these encodings, so the input's length is
    // enough room.
    out.reserve(text.size());
    switch (encoding) {
    case EncodingAnsi:
        if (kind == TextKind::FileName) {
            out = win::filenames::fromLatin1(text);
            return ConversionError::None;
        }
        // Without the cast to unsigned char, a byte such as 0xE9 would be negative where char is
        // signed and would not become U+00E9.
        for (char b : text) out.push_back(static_cast<unsigned char>(b));
        return ConversionError::None;
    case EncodingRuss:
        for (char ch : text) {
            auto b = static_cast<unsigned char>(ch);
            // Byte 0xC6 reads index 0x46, which is 70, and gives U+0416.
            out.push_back(b < 0x80 ? b : cyrillicPage[b - 0x80]);
        }
        return ConversionError::None;
    case EncodingGree:
        for (char ch : text) {
            auto b = static_cast<unsigned char>(ch);
            // The Greek table starts at 0xA0, so bytes 0x80 to 0x9F pass through unchanged.
            // encodeUserText has to use the same limit for texts to survive the way back.
            out.push_back(b < 0xA0 ? b : greekPage[b - 0xA0]);
        }
        return ConversionError::None;
    // Any encoding number without a case of its own is read as UTF-8.
    default:
        return decodeUtf8(text, out);
    }
}

ConversionError encodeUserText(int encoding, std::wstring_view text, std::string& out,
                               TextKind kind) {
    out.clear();
    // This is only a first guess for UTF-8, where a unit can take up to four bytes; the string
    // grows as needed.
    out.reserve(text.size());
    switch (encoding) {
    case EncodingAnsi:
        if (kind == TextKind::FileName) {
            out = win::filenames::toLatin1(text);
            return ConversionError::None;
        }
        // Units up to U+00FF return to the byte they were decoded from.
        for (wchar_t u : text) out.push_back(static_cast<char>(u & 0xFF));
        return ConversionError::None;
    case EncodingRuss:
        // The test for u >= 0 matters where wchar_t is signed. A unit that the page lacks becomes
        // a blank, so this conversion cannot fail and yields one byte per unit.
        for (wchar_t u : text)
            out.push_back(u >= 0 && u <= 0x7F ? static_cast<char>(u)
                                              : lookUpByte(cyrillicPage, 0x80, u));
        return ConversionError::None;
    case EncodingGree:
        for (wchar_t u : text)
            out.push_back(u >= 0 && u <= 0x9F ? static_cast<char>(u)
                                              : lookUpByte(greekPage, 0xA0, u));
        return ConversionError::None;
    default:
        // File names leave here through the platform's own conversion and never reach the size
        // check of encodeUtf8.
        if (kind == TextKind::FileName) {
            out = win::filenames::toSystem(text);
            return ConversionError::None;
        }
        return encodeUtf8(text, out);
    }
}

std::optional<std::wstring> toWideString(WidgetState* state, int encoding, const char* text,
                                         TextKind kind) {
    std::wstring out;
    ConversionError error;
    try {
        // The converted text is a buffer of the toolkit's own.
        if (!rtl::allocationGranted()) throw std::bad_alloc();
        // A null text counts as an empty one, so the caller gets an empty string and not an empty
        // optional.
        error = decodeUserText(encoding, text != nullptr ? text : "", out, kind);
    } catch (const std::bad_alloc&) {
        widgetError("Not enough memory", routineOf(state));
        return std::nullopt;
    }
    if (error == ConversionError::None) return out;
    // decodeUserText has no other error than bad UTF-8 syntax, so one message is enough.
    widgetError("Syntax error in UTF string", routineOf(state));
    return std::nullopt;
}

std::optional<std::string> fromWideString(WidgetState* state, int encoding, const wchar_t* text,
                                          TextKind kind) {
    std::string out;
    ConversionError error;
    try {
        if (!rtl::allocationGranted()) throw std::bad_alloc();
        // As in toWideString, null is taken as an empty text.
        error = encodeUserText(encoding, text != nullptr ? text : L"", out, kind);
    } catch (const std::bad_alloc&) {
        widgetError("Not enough memory", routineOf(state));
        return std::nullopt;
    }
    if (error == ConversionError::None) return out;
    widgetError("Number too big for UTF8 conversion", routineOf(state));
    return std::nullopt;
}

// The terminator comes on top of max, so dst needs room for max + 1 units. A null src leaves dst
// empty. Returns the length without the terminator.
int copyWide(wchar_t* dst, const wchar_t* src, int max) {
    int n = 0;
    if (src != nullptr)
        while (n < max && src[n] != L'\0') {
            dst[n] = src[n];
            ++n;
        }
    dst[n] = L'\0';
    return n;
}

// Here max limits the whole length, not the part added: "abcd" plus "xyz" with max 6 gives
// "abcdxy" and returns 6. A dst that is already max units or longer stays as it is. dst must be
// terminated on entry.
int appendWide(wchar_t* dst, const wchar_t* src, int max) {
    int n = 0;
    while (dst[n] != L'\0') ++n;
    if (src != nullptr)
        for (; *src != L'\0' && n < max; ++src) dst[n++] = *src;
    dst[n] = L'\0';
    return n;
}

// Works in place and changes only a to z; accented, Greek and Cyrillic letters stay as they are.
// text must not be null.
void upperCaseWide(wchar_t* text) {
    for (; *text != L'\0'; ++text)
        if (*text >= L'a' && *text <= L'z') *text = static_cast<wchar_t>(*text - L'a' + L'A');
}

namespace {

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}
bool isLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}
bool isOneOf(wchar_t c, std::wstring_view set) {
    return set.find(c) != std::wstring_view::npos;
}

// Judges one character by itself, not its place or how often it occurs. That lets half-typed
// numbers such as "-" or "1E" stand while checkTypedText tests each update. The number masks allow
// no blank.
bool allowedBy(int kind, wchar_t c) {
    switch (kind) {
    case MaskInte:
        return isDigit(c) || isOneOf(c, L"+-");
    case MaskFloa:
        return isDigit(c) || isOneOf(c, L"+-.");
    case MaskDloa:
        return isDigit(c) || isOneOf(c, L"+-.Dd");
    case MaskEflo:
        return isDigit(c) || isOneOf(c, L"+-.Ee");
    case MaskDigi:
        return isDigit(c);
    case MaskAlph:
        return isLetter(c) || c == L' ';
    case MaskNalp:
        return isDigit(c) || isLetter(c) || c == L' ';
    case MaskEmai:
        return isDigit(c) || isLetter(c) || isOneOf(c, L".@-");
    case MaskTime:
        return isDigit(c) || c == L':';
    case MaskDate:
        return isDigit(c) || isOneOf(c, L"./");
    case MaskPhon:
        return isDigit(c) || isOneOf(c, L"- /");
    // The x is let in so that a prefix as in 0x1F can be typed; the octal mask admits o in the
    // same way.
    case MaskHexa:
        return isDigit(c) || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f') ||
               isOneOf(c, L"xX");
    case MaskOct:
        return (c >= L'0' && c <= L'7') || isOneOf(c, L"oO");
    // A kind without a case accepts every character, so such a cell is not restricted.
    default:
        return true;
    }
}

} // namespace

// Returns 0 when the text is accepted and 1 at the first character refused, so callers compare
// with 0. Null and empty texts are accepted, which lets a cell with a mask be cleared.
int verifyMask(int kind, const wchar_t* text) {
    if (text == nullptr) return 0;
    for (; *text != L'\0'; ++text)
        if (!allowedBy(kind, *text)) return 1;
    return 0;
}

} // namespace kalvot
