// Texts between the program's 8-bit user encodings and the wide texts of the windows,
// bounded wide-text helpers, and the verify masks that text fields apply while typing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct WidgetState;

namespace kalvot {

// User encodings chosen with swgopt "CODI"; any other code reads as UTF-8.
enum : uint8_t { EncodingAnsi = 0, EncodingUtf8 = 1, EncodingRuss = 2, EncodingGree = 3 };

enum class ConversionError { None, BadUtf8Syntax, TooBigForUtf8 };

// A file name crosses to the file system and back whatever its characters: in ANSI with the
// escapes of Latin-1 names, and in UTF-8 going out as the file system's own bytes (the
// conversions of platform/file_names.h); in the other encodings as any text.
enum class TextKind : uint8_t { Text, FileName };

// The conversions themselves, without messages.
ConversionError decodeUserText(int encoding, std::string_view text, std::wstring& out,
                               TextKind kind = TextKind::Text);
ConversionError encodeUserText(int encoding, std::wstring_view text, std::string& out,
                               TextKind kind = TextKind::Text);

// The same, reporting a failure in the toolkit's error box captioned with the routine
// being run; nothing is returned then.
std::optional<std::wstring> toWideString(WidgetState* state, int encoding, const char* text,
                                         TextKind kind = TextKind::Text);
std::optional<std::string> fromWideString(WidgetState* state, int encoding, const wchar_t* text,
                                          TextKind kind = TextKind::Text);

// Copies at most max units and terminates (dst holds max + 1); returns the length.
int copyWide(wchar_t* dst, const wchar_t* src, int max);
// Appends while the total length is below max and terminates; returns the new length.
int appendWide(wchar_t* dst, const wchar_t* src, int max);
// a to z become A to Z in place.
void upperCaseWide(wchar_t* text);

// Verify mask kinds, in the order of swgopt "VERI".
enum : uint8_t {
    MaskNone = 0,
    MaskInte,
    MaskFloa,
    MaskDloa,
    MaskEflo,
    MaskDigi,
    MaskAlph,
    MaskNalp,
    MaskEmai,
    MaskTime,
    MaskDate,
    MaskPhon,
    MaskHexa,
    MaskOct
};

// 0 when the mask of kind allows every character of text, 1 at the first it refuses.
int verifyMask(int kind, const wchar_t* text);

} // namespace kalvot
