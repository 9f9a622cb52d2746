// Conversion between the platform's wide texts and the UTF-8 that X11 and fontconfig take
// (file names cross in platform/file_names.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win::detail {

std::string toUtf8(std::wstring_view text);
// Appends the UTF-8 form of a character up to U+10FFFF.
void appendUtf8(std::string& out, uint32_t c);
// The length of the well-formed UTF-8 character at the start of bytes, 0 when there is none:
// no overlong form, no surrogate, nothing beyond U+10FFFF.
size_t utf8CharacterLength(std::string_view bytes);
// Bytes that are no UTF-8 are taken one by one as Latin-1 characters.
std::wstring fromUtf8(std::string_view text);

} // namespace win::detail
