// Helpers shared by the routines of the file manager.
#pragma once

#include "kernel/fixed_text.h"

#include <string>
#include <string_view>

namespace enf::fmp {

// The field widths of a descriptor, counted from the first ":" of its "::" at column p (0-based
// here): the record length at p + 2, the unit at p + 8, the type at p + 11.
inline constexpr int recordLengthOffset = 2;
inline constexpr int recordLengthWidth = 5;
inline constexpr int unitOffset = 8;
inline constexpr int unitWidth = 2;
inline constexpr int typeOffset = 11;

inline constexpr int firstFreeUnit = 11;
// Status of a request that names no valid file type or options.
inline constexpr int invalidRequest = 22;

inline bool isDirectorySeparator(char c) {
    return c == '\\' || c == '/';
}

// The path as the operating system takes it: "\" separates directories as "/" does.
std::string hostPath(std::string_view path);

// The first unit from firstFreeUnit upward that no file uses.
int freeUnit();

// A numeric field of a descriptor: its non-blank characters, counted, taken from its start as
// decimal digits. -1 when those are not all digits.
int fieldValue(kalvot::ConstFixedText field);

// FmpPurge, with the outcome of the deletion (purgeFile).
int purgeDescriptor(kalvot::ConstFixedText fdesc);

// Position (0-based) of the first "::" in text, or -1.
int firstPair(std::string_view text);

// Ends the program as the end of the main routine does: every unit closed, exit status 0.
[[noreturn]] void stopProgram();

} // namespace enf::fmp
