// Reading the 16-bit words of a CGM file, for the replay of metafiles into a plot.
#pragma once

#include <cstdint>
#include <cstdio>

namespace kalvot {

inline constexpr int cgmRecordWords = 40; // one record: 80 bytes
inline constexpr int cgmEndOfData = 1;

// The next word of the file: records of 40 big-endian words are read into buffer when
// *first is 1 or *position has run past the record (both are then reset). Returns 0, or
// cgmEndOfData when the file holds no more words; the missing part of a short last record
// reads as zero words.
int cgmNextWord(std::FILE* file, int16_t* word, int* first, int* position,
                int16_t buffer[cgmRecordWords]);

} // namespace kalvot
