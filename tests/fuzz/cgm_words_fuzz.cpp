// Reading the words of a CGM file of any bytes, from any first flag and position: every word
// comes from the file in big-endian order (or is a zero filling a short last record), and the
// end of the data is reported, never passed over.
// Input: the first flag and the position (a byte each), then the file's bytes.
#include "formats/cgm_words.h"
#include "fuzz_input.h"

#include <cstdio>
#include <string>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    int first = input.byte() % 2;
    int position = static_cast<int8_t>(input.byte());
    std::string bytes(input.rest());
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (file == nullptr) return 0;
    int16_t buffer[cgmRecordWords] = {};
    const bool readsAtOnce = first == 1 || position < 0 || position >= cgmRecordWords;
    // The words left in the buffer, then whole records of the file.
    const size_t expectedWords =
        (readsAtOnce ? 0 : cgmRecordWords - position) + (bytes.size() + 79) / 80 * cgmRecordWords;
    size_t words = 0;
    int16_t word = 0;
    while (cgmNextWord(file, &word, &first, &position, buffer) == 0) {
        FUZZ_CHECK(position >= 1 && position <= cgmRecordWords);
        if (readsAtOnce) {
            size_t at = 2 * words;
            int expected = 0;
            if (at < bytes.size()) expected |= static_cast<uint8_t>(bytes[at]) << 8;
            if (at + 1 < bytes.size()) expected |= static_cast<uint8_t>(bytes[at + 1]);
            FUZZ_CHECK(static_cast<uint16_t>(word) == expected);
        }
        ++words;
        FUZZ_CHECK(words <= expectedWords);
    }
    FUZZ_CHECK(words == expectedWords);
    std::fclose(file);
    return 0;
}
