/*
 * Converts file names between the system's bytes, wide text and Latin-1 text with escapes. Wide
 * text is the form in the middle: the two functions that join bytes and Latin-1 go through it.
 * Bytes that are no UTF-8 become units from U+DC80 to U+DCFF on the way in and are turned back on
 * the way out. The functions share no state and report no errors; a unit that cannot be a
 * character becomes U+FFFD.
 */
#include "platform/file_names.h"

#include "platform/utf8.h"

#include <cstdint>

namespace win::filenames {

namespace {

constexpr uint32_t firstByteUnit = 0xDC80, lastByteUnit = 0xDCFF;
constexpr uint32_t replacement = 0xFFFD;
constexpr unsigned char escapeSign = 0xA4;
constexpr size_t escapeLength = 5; // the sign and four digits

bool isSurrogate(uint32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Four digits, highest first: U+20AC gives the sign and "20AC". A unit must fit in 16 bits, so
// toLatin1 splits larger characters beforehand.
void appendEscape(std::string& out, uint32_t unit) {
    constexpr char digits[] = "0123456789ABCDEF";
    out += static_cast<char>(escapeSign);
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
}

// The unit of the escape at the start of text, or -1 when text does not start with one.
long escapedUnit(std::string_view text) {
    if (text.size() < escapeLength || static_cast<unsigned char>(text[0]) != escapeSign) return -1;
    long unit = 0;
    for (size_t k = 1; k < escapeLength; ++k) {
        const char d = text[k];
        const int value = d >= '0' && d <= '9'   ? d - '0'
                          : d >= 'A' && d <= 'F' ? d - 'A' + 10
                          : d >= 'a' && d <= 'f' ? d - 'a' + 10
                                                 : -1;
        if (value < 0) return -1;
        unit = unit * 16 + value;
    }
    return unit;
}

} // namespace

std::wstring fromSystem(std::string_view bytes) {
    std::wstring name;
    name.reserve(bytes.size());
    while (!bytes.empty()) {
        const size_t length = detail::utf8CharacterLength(bytes);
        const auto lead = static_cast<unsigned char>(bytes[0]);
        // Length 0 means no well-formed character starts here. One byte is taken and reading
        // resumes at the next: a lone 0xC3 becomes U+DCC3.
        if (length == 0) {
            name += static_cast<wchar_t>(0xDC00 + lead);
            bytes.remove_prefix(1);
            continue;
        }
        // Indexed by the length; strips the length marks from the first byte. For C3 A9, 0xC3 &
        // 0x1F is 3, and 3 << 6 | 0x29 gives U+00E9.
        static constexpr unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        uint32_t c = lead & leadBits[length];
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3Fu);
        name += static_cast<wchar_t>(c);
        bytes.remove_prefix(length);
    }
    return name;
}

std::string toSystem(std::wstring_view name) {
    std::string bytes;
    bytes.reserve(name.size());
    for (wchar_t unit : name) {
        const auto c = static_cast<uint32_t>(unit);
        if (c >= firstByteUnit && c <= lastByteUnit)
            bytes += static_cast<char>(c - 0xDC00);
        else
            detail::appendUtf8(bytes, isSurrogate(c) || c > 0x10FFFF ? replacement : c);
    }
    return bytes;
}

std::string toLatin1(std::wstring_view name) {
    // Blanks inside the name stay as they are; "a " becomes "a", the sign and "0020".
    size_t end = name.size(); // where the blanks that end the name begin
    while (end > 0 && name[end - 1] == L' ') --end;
    std::string text;
    text.reserve(name.size());
    for (size_t k = 0; k < name.size(); ++k) {
        auto c = static_cast<uint32_t>(name[k]);
        if (k >= end) {
            appendEscape(text, c);
        } else if (c >= 1 && c <= 0xFF && c != escapeSign) {
            text += static_cast<char>(c);
        } else if (c > 0xFFFF && c <= 0x10FFFF) {
            // The UTF-16 pair: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
            appendEscape(text, 0xD800 + ((c - 0x10000) >> 10));
            appendEscape(text, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            // Of the surrogates only the units of bytes are names' own; the others are no
            // character, as the system's side says too.
            const bool byte = c >= firstByteUnit && c <= lastByteUnit;
            appendEscape(text, (isSurrogate(c) && !byte) || c > 0x10FFFF ? replacement : c);
        }
    }
    return text;
}

std::wstring fromLatin1(std::string_view text) {
    std::wstring name;
    name.reserve(text.size());
    while (!text.empty()) {
        long unit = escapedUnit(text);
        if (unit < 0) {
            name += static_cast<wchar_t>(static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        text.remove_prefix(escapeLength);
        // A high unit joins only with a low unit escaped right after it. Otherwise it stays a unit
        // of its own, and the text after it is read separately.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const long low = escapedUnit(text);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                text.remove_prefix(escapeLength);
            }
        }
        name += static_cast<wchar_t>(unit);
    }
    return name;
}

std::string systemFromLatin1(std::string_view text) {
    return toSystem(fromLatin1(text));
}

std::string latin1FromSystem(std::string_view bytes) {
    return toLatin1(fromSystem(bytes));
}

} // namespace win::filenames
