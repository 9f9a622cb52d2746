// The file manager on a file of any bytes: as a text file (type 4) its records read whole or
// in part, counted, positioned and renamed; as a file of values (type 2) its header and
// records. A rename either completes or leaves the old file as it was and no new one.
// Input: the type (byte: even 4, odd 2), a read length (16 bits), the reader's buffer in
// words (byte), a record to position at (byte), the length of a string (byte), then the
// file's bytes.
#include "common/exit_observer.h"
#include "fuzz_input.h"
#include "platform/sequential_files.h"
#include "support/file_manager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace enf;

namespace {

constexpr int textRecordMax = 25600;
constexpr int stringWork = 6144;
constexpr int countedRecords = 10000;

std::string trimmed(std::string_view text) {
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// Tokens of a counted record: runs of characters other than blanks, up to a NUL.
int tokens(std::string_view work) {
    work = work.substr(0, work.find('\0'));
    int count = 0;
    for (size_t j = 0; j < work.size(); ++j)
        if (work[j] != ' ' && (j == 0 || work[j - 1] == ' ')) ++count;
    return count;
}

// ';' fields of a counted record. The end mark after the text, where the work field has room
// for it, is a last field of its own; without it a final ';' adds none.
int csvFields(std::string_view work) {
    const std::string text = trimmed(work);
    const int separators = static_cast<int>(std::count(text.begin(), text.end(), ';'));
    if (text.size() < static_cast<size_t>(stringWork)) return separators + 1;
    return separators + (text.back() == ';' ? 0 : 1);
}

// A record as the counters see it: its first 6144 characters, commas as points, quotes blank.
std::string countedWork(const std::string& line) {
    std::string work = line.substr(0, stringWork);
    std::replace(work.begin(), work.end(), ',', '.');
    std::replace(work.begin(), work.end(), '"', ' ');
    return work;
}

std::string descriptorOf(int type, int readLength) {
    std::string fdesc(80, ' ');
    std::string dir;
    int unit = 0;
    FmpBuildName(fdesc, "in", "dat", unit, dir, type, 0, readLength / 2, "");
    return fdesc;
}

std::string fileBytes(const char* name) {
    return std::filesystem::exists(name) ? fuzzDirectory().read(name) : std::string("-");
}

struct Reading {
    int readLength;
    size_t bufferWords;
    int position;
    size_t stringLength;
};

void checkText(const Reading& r, const std::string& bytes) {
    const std::vector<std::string> lines = linesOf(bytes);
    std::string fdesc = descriptorOf(4, r.readLength);
    FmpControlBlock cb{};
    int ier = -9;
    FmpOpen(cb, ier, fdesc, "RWO", 0);
    FUZZ_CHECK(ier == 0 && cb[fmpType] == 4);

    std::vector<std::int32_t> dat(r.bufferWords);
    const size_t capacity = 4 * r.bufferWords;
    const int ilen = r.readLength;
    std::string string(r.stringLength, '?');
    for (const std::string& whole : lines) {
        const std::string line = whole.substr(0, textRecordMax);
        FmpRead(cb, ier, dat, ilen);
        const char* got = reinterpret_cast<const char*>(dat.data());
        if (ilen > textRecordMax || (ilen > 0 && static_cast<size_t>(ilen) > capacity)) {
            FUZZ_CHECK(ier == fmpRefused);
        } else if (ilen > 0 && line.size() >= static_cast<size_t>(ilen)) {
            FUZZ_CHECK(ier == 0 && std::string_view(got, ilen) == line.substr(0, ilen));
            FUZZ_CHECK(cb[fmpWord4] == static_cast<int>(trimmed(line.substr(0, ilen)).size()));
        } else if (trimmed(line).size() > capacity) {
            FUZZ_CHECK(ier == fmpRefused);
        } else {
            const std::string text = trimmed(line);
            FUZZ_CHECK(ier == 0 && cb[fmpWord4] == static_cast<int>(text.size()));
            FUZZ_CHECK(std::string_view(got, text.size()) == text);
        }
        // A refused record is still the next one.
        if (ier == fmpRefused) {
            FmpReadString(cb, ier, string);
            std::string expected = whole.substr(0, std::min<size_t>(stringWork, r.stringLength));
            expected.resize(r.stringLength, ' ');
            FUZZ_CHECK(ier == 0 && string == expected);
        }
    }
    FmpRead(cb, ier, dat, ilen);
    FUZZ_CHECK(ier == (ilen > textRecordMax || (ilen > 0 && static_cast<size_t>(ilen) > capacity)
                           ? fmpRefused
                           : rtl::statusEndOfFile));

    ier = -9;
    FmpSetPosition(cb, ier, r.position, 0);
    if (r.position <= 1) {
        FUZZ_CHECK(ier == -9);
    } else if (static_cast<size_t>(r.position) > lines.size() + 1) {
        FUZZ_CHECK(ier == rtl::statusEndOfFile);
    } else {
        FUZZ_CHECK(ier == 0);
        FmpReadString(cb, ier, string);
        if (static_cast<size_t>(r.position) <= lines.size()) {
            std::string expected = lines[r.position - 1].substr(0, stringWork);
            expected.resize(r.stringLength, ' ');
            FUZZ_CHECK(ier == 0 && string == expected);
        } else {
            FUZZ_CHECK(ier == rtl::statusEndOfFile && string == std::string(r.stringLength, ' '));
        }
    }

    const size_t counted = std::min<size_t>(lines.size(), countedRecords);
    int most = 0, mostCsv = 0;
    for (size_t i = 0; i < counted; ++i) {
        const std::string work = countedWork(lines[i]);
        most = std::max(most, tokens(work));
        mostCsv = std::max(mostCsv, csvFields(work));
    }
    int nrec = -1, ng = -1;
    FmpRewind(cb);
    FmpRecordCount(cb, nrec, ng);
    FUZZ_CHECK(nrec == static_cast<int>(counted) && ng == most);
    if (counted > 0)
        FUZZ_CHECK(cb[fmpWord6] ==
                   static_cast<int>(trimmed(countedWork(lines[counted - 1])).size()));
    FmpRewind(cb);
    FmpRecordCount_csv(cb, nrec, ng);
    FUZZ_CHECK(nrec == static_cast<int>(counted) && ng == mostCsv);
    FmpClose(cb, ier);
    FUZZ_CHECK(ier == 0);
}

// The records of a type-2 file as framed: the header's two 16-bit values, then each record
// read up to the read length.
void checkValues(const Reading& r, const std::string& bytes) {
    std::string fdesc = descriptorOf(2, r.readLength);
    FmpControlBlock cb{};
    int ier = -9;
    FmpOpen(cb, ier, fdesc, "rwo", 0);
    std::vector<std::string> records;
    bool damaged = false;
    for (size_t at = 0; at < bytes.size();) {
        int32_t head = 0, tail = 0;
        if (bytes.size() - at < 4) {
            damaged = true;
            break;
        }
        std::memcpy(&head, bytes.data() + at, 4);
        if (head < 0 || bytes.size() - at - 4 < static_cast<size_t>(head) + 4) {
            damaged = true;
            break;
        }
        std::memcpy(&tail, bytes.data() + at + 4 + head, 4);
        if (tail != head) {
            damaged = true;
            break;
        }
        records.push_back(bytes.substr(at + 4, static_cast<size_t>(head)));
        at += static_cast<size_t>(head) + 8;
    }
    if (records.empty() || records[0].size() < 4) {
        // No header: the file is closed again.
        FUZZ_CHECK(ier == (bytes.empty() ? rtl::statusEndOfFile : -rtl::statusDamagedRecord));
        FUZZ_CHECK(!rtl::isConnected(cb[fmpUnit]));
        return;
    }
    FUZZ_CHECK(ier == 0);
    int16_t header[2];
    std::memcpy(header, records[0].data(), 4);
    FUZZ_CHECK(cb[fmpWord4] == header[0] && cb[fmpWord5] == header[1]);

    std::vector<std::int32_t> dat(r.bufferWords);
    const size_t wanted = static_cast<size_t>(std::max(r.readLength, 0) / 4 * 4);
    for (size_t k = 1; k <= records.size(); ++k) {
        FmpRead(cb, ier, dat, r.readLength);
        if (wanted > 4 * r.bufferWords) {
            FUZZ_CHECK(ier == fmpRefused);
            break;
        }
        if (k == records.size()) {
            FUZZ_CHECK(ier == (damaged ? rtl::statusDamagedRecord : rtl::statusEndOfFile));
            break;
        }
        const std::string& record = records[k];
        if (record.size() < wanted) {
            FUZZ_CHECK(ier == rtl::statusShortRecord);
        } else {
            FUZZ_CHECK(ier == 0);
            // An empty buffer has no storage at all, which memcmp must not be given.
            FUZZ_CHECK(std::equal(record.data(), record.data() + wanted,
                                  reinterpret_cast<const char*>(dat.data())));
        }
    }
    FmpClose(cb, ier);
    FUZZ_CHECK(ier == 0);
}

// A rename completes, or the old file stays as it was and there is no new one.
void checkRename(int type, int readLength, const std::string& bytes) {
    const int recordLength = std::max(0, readLength / 2 * 2); // as the descriptor holds it
    std::filesystem::remove("out.dat");
    std::string oldname = descriptorOf(type, readLength);
    std::string newname = "out" + std::string(77, ' ');
    int ier1 = -9, ier2 = -9, dum = -9;
    FmpRename(oldname, ier1, newname, ier2, dum);
    FUZZ_CHECK(ier1 == 0);
    if (ier2 == 0) {
        FUZZ_CHECK(!std::filesystem::exists("in.dat") && std::filesystem::exists("out.dat"));
        if (type == 4) {
            const std::vector<std::string> lines = linesOf(bytes);
            std::vector<std::string> copied;
            for (const std::string& line : lines) {
                const std::string text = trimmed(line.substr(
                    0, recordLength > 0 ? recordLength : static_cast<int>(textRecordMax)));
                copied.push_back(text.empty() ? " " : text);
            }
            FUZZ_CHECK(linesOf(fileBytes("out.dat")) == copied);
        }
    } else {
        FUZZ_CHECK(fileBytes("in.dat") == bytes && !std::filesystem::exists("out.dat"));
    }
    FUZZ_CHECK(!rtl::isConnected(11) && !rtl::isConnected(12));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceConsole();
    fuzzDirectory(true);
    // A stop of the program is a finding, with the input kept.
    static ExitObserver exitObserver([](int status) {
        std::fprintf(stderr, "the program stopped with status %d\n", status);
        std::abort();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int type = input.byte() % 2 == 0 ? 4 : 2;
    Reading r;
    r.readLength = input.take<int16_t>();
    r.bufferWords = input.byte();
    r.position = input.byte();
    r.stringLength = input.byte();
    const std::string bytes(input.rest());
    fuzzDirectory().write("in.dat", bytes);
    if (type == 4)
        checkText(r, bytes);
    else
        checkValues(r, bytes);
    checkRename(type, r.readLength, bytes);
    return 0;
}
