// File names between the texts that hold them and the file system, which names files by bytes
// (UTF-8 on Linux). Every name crosses here, in both directions, so that any file the system
// holds can be listed, chosen and opened again by the name it was listed under, whatever its
// bytes.
//
// Wide names (windows, dialogs): the characters of the name's UTF-8; each byte that is not part
// of a well-formed UTF-8 character (a name written by a system of another code page) is the
// unit U+DC80 to U+DCFF of its value, and goes back to that byte.
//
// Latin-1 names (the 8-bit texts of the calculator, its files and the toolkit's ANSI texts): a
// character from U+0001 to U+00FF is its own byte, except the escape sign "¤" (U+00A4). Any
// other unit, "¤" itself and the blanks that end a name (a blank-padded text drops them) are
// written "¤" and four hexadecimal digits; a character beyond U+FFFF takes the two units of its
// UTF-16 form. The escapes hold no ASCII besides the digits, so "/", "\", ".", ":" and blanks
// keep their meaning in a name that holds them. Read back, "¤" and four hexadecimal digits (of
// either case) are that unit, two units that form a UTF-16 pair are one character, and any
// other "¤" is the sign itself.
#pragma once

#include <string>
#include <string_view>

namespace win::filenames {

std::wstring fromSystem(std::string_view bytes);
std::string toSystem(std::wstring_view name);

std::string toLatin1(std::wstring_view name);
std::wstring fromLatin1(std::string_view text);

// The file system's bytes of a Latin-1 name, and the Latin-1 name of the system's bytes.
std::string systemFromLatin1(std::string_view text);
std::string latin1FromSystem(std::string_view bytes);

} // namespace win::filenames
