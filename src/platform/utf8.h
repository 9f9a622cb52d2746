// Conversion between the platform's wide texts and the UTF-8 that X11, fontconfig and the
// file system take.
#pragma once

#include <string>
#include <string_view>

namespace win::detail {

std::string toUtf8(std::wstring_view text);
// Bytes that are no UTF-8 are taken one by one as Latin-1 characters.
std::wstring fromUtf8(std::string_view text);

} // namespace win::detail
