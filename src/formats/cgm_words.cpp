/*
 * Hands out a file's 16-bit words one per call, keeping the record and the read position in
 * variables that the caller owns.
 */
#include "formats/cgm_words.h"

#include <cstring>

namespace kalvot {

int cgmNextWord(std::FILE* file, int16_t* word, int* first, int* position,
                int16_t buffer[cgmRecordWords]) {
    if (*first == 1 || *position < 0 || *position >= cgmRecordWords) {
        unsigned char record[2 * cgmRecordWords] = {};
        size_t n = file != nullptr ? std::fread(record, 1, sizeof record, file) : 0;
        // *first and *position stay as they were, so the next call tries to read again.
        if (n == 0) return cgmEndOfData;
        for (int i = 0; i < cgmRecordWords; ++i)
            buffer[i] = static_cast<int16_t>(record[2 * i] << 8 | record[2 * i + 1]);
        *first = 0;
        *position = 0;
    }
    *word = buffer[(*position)++];
    return 0;
}

} // namespace kalvot
