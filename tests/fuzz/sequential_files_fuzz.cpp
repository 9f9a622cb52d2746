// The sequential-file layer reading any file: whole lines, the first k characters of each
// line (by both bounded reads and by lines read in blocks), stepping back, and unformatted
// records.
// Input: k (byte), then the file's bytes.
#include "fuzz_input.h"
#include "platform/sequential_files.h"

#include <cstddef>
#include <string>
#include <vector>

using namespace rtl;

namespace {

constexpr int unit = 11;

void checkLines(const std::string& path, const std::vector<std::string>& expected, size_t k) {
    FUZZ_CHECK(openUnit(unit, path, OpenStatus::Old) == statusOk);
    std::string line;
    for (size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(readLine(unit, line) == statusOk && line == expected[i]);
        if (i == 0) {
            FUZZ_CHECK(backspaceUnit(unit) == statusOk);
            FUZZ_CHECK(readLine(unit, line) == statusOk && line == expected[0]);
        }
    }
    FUZZ_CHECK(readLine(unit, line) == statusEndOfFile);
    // Back before the end of the file, then over the last line.
    FUZZ_CHECK(backspaceUnit(unit) == statusOk && backspaceUnit(unit) == statusOk);
    if (!expected.empty()) FUZZ_CHECK(readLine(unit, line) == statusOk && line == expected.back());

    FUZZ_CHECK(rewindUnit(unit) == statusOk);
    for (const std::string& whole : expected) {
        std::vector<char> chars(k, '?');
        const int status = readChars(unit, chars);
        const size_t n = std::min(k, whole.size());
        FUZZ_CHECK(status == (n < k ? statusShortRecord : statusOk));
        FUZZ_CHECK(std::string_view(chars.data(), n) == std::string_view(whole).substr(0, n));
    }
    std::vector<char> chars(k);
    FUZZ_CHECK(readChars(unit, chars) == statusEndOfFile);

    // At most k characters of each line, and whether it held more.
    FUZZ_CHECK(rewindUnit(unit) == statusOk);
    for (const std::string& whole : expected) {
        bool longer = false;
        FUZZ_CHECK(readLine(unit, line, k, longer) == statusOk);
        FUZZ_CHECK(line == whole.substr(0, k) && longer == (whole.size() > k));
    }
    FUZZ_CHECK(closeUnit(unit) == statusOk);

    // The same a block at a time.
    FUZZ_CHECK(openUnit(unit, path, OpenStatus::Old) == statusOk);
    LineBlocks blocks;
    for (const std::string& whole : expected) {
        bool longer = false;
        std::string_view part;
        FUZZ_CHECK(blocks.next(unit, k, part, longer) == statusOk);
        FUZZ_CHECK(part == std::string_view(whole).substr(0, k) && longer == (whole.size() > k));
    }
    std::string_view part;
    bool longer = false;
    FUZZ_CHECK(blocks.next(unit, k, part, longer) == statusEndOfFile);
    FUZZ_CHECK(closeUnit(unit) == statusOk);
}

// Records framed by their lengths: every read ends in a record, the end, or damage, and each
// record moves on, so the walk ends.
void checkRecords(const std::string& path, size_t fileSize, size_t k) {
    FUZZ_CHECK(openUnit(unit, path, OpenStatus::Old, Form::Unformatted) == statusOk);
    std::vector<std::byte> bytes(k);
    int status = statusOk;
    size_t records = 0;
    while (status == statusOk) {
        int length = -1;
        status = readRecord(unit, bytes, &length);
        FUZZ_CHECK(status == statusOk || status == statusEndOfFile ||
                   status == statusDamagedRecord);
        if (status == statusOk) {
            FUZZ_CHECK(length >= 0 && static_cast<size_t>(length) + 8 <= fileSize);
            FUZZ_CHECK(++records <= fileSize / 8);
        }
    }
    FUZZ_CHECK(closeUnit(unit) == statusOk);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const size_t k = input.byte();
    const std::string_view bytes = input.rest();
    TempDir& dir = fuzzDirectory();
    dir.write("input.txt", std::string(bytes));
    const std::string path = dir.file("input.txt");
    checkLines(path, linesOf(bytes), k);
    checkRecords(path, bytes.size(), k);
    return 0;
}
