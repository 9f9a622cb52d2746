// The file manager's descriptors and paths: a descriptor built from any directory, name,
// extension and numbers reads back as those numbers; any text taken as a descriptor gives its
// fields to the control block, moves off a unit in use and touches no file when the options
// open nothing; the existence test looks at the path before the last "::".
// Input: the descriptor's length (byte), the directory's length (byte), the type (signed byte),
// the record length in words (32 bits), the options (byte: bits for R, W, O, C, X; never all of
// R, W and O), the directory, LF, the name, LF, the extension, LF, a descriptor text.
#include "fuzz_input.h"
#include "platform/sequential_files.h"
#include "support/file_manager.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>

using namespace enf;

namespace {

// Units 11 and 12 are in use during the whole run, so the first free unit is 13.
constexpr int firstFree = 13;

std::string trimmed(std::string_view text) {
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

std::string padded(std::string text, size_t length) {
    text.resize(length, ' ');
    return text;
}

std::string leftJustified(long value, size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() < width ? padded(digits, width) : digits;
}

// A numeric field: its k non-blank characters, which must be the first k, read as digits.
int fieldValue(std::string_view field) {
    const auto k = static_cast<size_t>(
        std::count_if(field.begin(), field.end(), [](char c) { return c != ' '; }));
    int value = 0;
    for (size_t i = 0; i < k; ++i) {
        if (field[i] < '0' || field[i] > '9') return -1;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

std::string field(const std::string& text, size_t at, size_t width) {
    return at < text.size() ? text.substr(at, width) : "";
}

// The descriptor of dir, name and extension, cut to its length, and the directory as it is
// afterwards; the descriptor's fields read back through an open that opens nothing.
void checkBuild(size_t fdescLength, const std::string& dirText, const std::string& name,
                const std::string& typex, int ftype, int rl) {
    std::string fdesc(fdescLength, '?');
    std::string dir = dirText;
    int us = -1;
    FmpBuildName(fdesc, name, typex, us, dir, ftype, 0, rl, "");
    FUZZ_CHECK(us == firstFree);

    const std::string dirTrimmed = trimmed(dirText);
    const bool separated = dirTrimmed.find_first_of("\\/") != std::string::npos;
    const std::string expectedDir = dirTrimmed.empty() || separated
                                        ? dirText
                                        : padded("\\" + dirTrimmed + "\\", dirText.size());
    FUZZ_CHECK(dir == expectedDir.substr(0, dirText.size()));

    const std::string path =
        trimmed(dir) + trimmed(name) + (trimmed(typex).empty() ? "" : "." + trimmed(typex));
    const long bytes = std::clamp(2L * rl, 0L, 99999L);
    const std::string typeText = ftype >= 0 && ftype <= 9 ? std::to_string(ftype) : "?";
    const std::string whole = path + "::" + leftJustified(bytes, 5) + ":" +
                              leftJustified(firstFree, 2) + ":" + typeText + ":";
    FUZZ_CHECK(fdesc == padded(whole, fdescLength).substr(0, fdescLength));

    // Read back where the whole text fits and the path holds no "::" of its own.
    if (whole.size() > fdescLength || path.empty() || whole.find("::") != path.size()) return;
    FmpControlBlock cb{};
    int ier = 0;
    const std::string built = fdesc;
    FmpOpen(cb, ier, fdesc, "RW", 0);
    FUZZ_CHECK(ier == -22 && fdesc == built);
    FUZZ_CHECK(cb[fmpRecordLength] == bytes && cb[fmpUnit] == firstFree &&
               cb[fmpType] == (ftype >= 0 && ftype <= 9 ? ftype : -1));
}

// Any text as a descriptor, with options that open nothing.
void checkParse(const std::string& text, const std::string& options) {
    std::string fdesc = text;
    FmpControlBlock cb{};
    cb.fill(-77);
    int ier = 0;
    FmpOpen(cb, ier, fdesc, options, 0);
    FUZZ_CHECK(ier == -22);
    const std::string content = trimmed(text);
    const size_t p = content.find("::");
    if (p == std::string::npos || p == 0) {
        FUZZ_CHECK(fdesc == text && cb[fmpRecordLength] == -77 && cb[fmpUnit] == -77 &&
                   cb[fmpType] == -77);
        return;
    }
    const int wanted = fieldValue(field(text, p + 8, 2));
    const int unit = wanted == 11 || wanted == 12 ? firstFree : wanted;
    FUZZ_CHECK(cb[fmpRecordLength] == fieldValue(field(text, p + 2, 5)));
    FUZZ_CHECK(cb[fmpUnit] == unit && cb[fmpType] == fieldValue(field(text, p + 11, 1)));
    std::string expected = text;
    if (unit != wanted) {
        const std::string digits = leftJustified(unit, 2);
        for (size_t i = 0; i < 2 && p + 8 + i < expected.size(); ++i)
            expected[p + 8 + i] = digits[i];
    }
    FUZZ_CHECK(fdesc == expected);

    // The existence test: the path before the last "::", "\" read as "/".
    std::string path = content.substr(0, content.rfind("::"));
    std::replace(path.begin(), path.end(), '\\', '/');
    path = trimmed(path).c_str();
    struct stat st;
    const bool exists = !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    bool existence = !exists;
    FmpExist(text, existence);
    FUZZ_CHECK(existence == exists);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceConsole();
    TempDir& dir = fuzzDirectory();
    dir.write("a", "");
    dir.write("b", "");
    FUZZ_CHECK(rtl::openUnit(11, dir.file("a"), rtl::OpenStatus::Old) == rtl::statusOk);
    FUZZ_CHECK(rtl::openUnit(12, dir.file("b"), rtl::OpenStatus::Old) == rtl::statusOk);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const size_t fdescLength = input.byte();
    const size_t dirLength = input.byte();
    const int ftype = input.take<int8_t>();
    const int rl = input.take<int32_t>();
    int flags = input.byte();
    if ((flags & 7) == 7) flags &= ~(1 << (flags >> 3) % 3); // never R, W and O together
    std::string options;
    for (int bit = 0; bit < 5; ++bit)
        if (flags & (1 << bit)) options += "RWOCX"[bit];
    const std::string dir = padded(std::string(input.line()), dirLength).substr(0, dirLength);
    const std::string name(input.line());
    const std::string typex(input.line());
    const std::string text(input.rest());
    checkBuild(fdescLength, dir, name, typex, ftype, rl);
    checkParse(text, options);
    return 0;
}
