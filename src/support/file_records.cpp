// Records of the file manager: reading, writing, counting and renaming.
#include "support/csv_records.h"
#include "support/delimited_records.h"
#include "support/file_manager.h"
#include "support/file_manager_internal.h"

#include "platform/console_lines.h"
#include "platform/sequential_files.h"

#include <algorithm>
#include <string>

namespace enf {
namespace {

using namespace fmp;

// Longest text records of FmpRead and FmpWrite, FmpReadString and FmpWriteString.
constexpr int textRecordMax = 25600;
constexpr int readStringWork = 6144;
constexpr int writeStringMax = 32767;
// Records that the counters look at, and their work field.
constexpr int countMaxRecords = 10000;
constexpr int countWork = 6144;

std::size_t capacityInBytes(std::span<const std::int32_t> dat) {
    return dat.size() * sizeof(std::int32_t);
}

int trimmedLength(std::string_view text) {
    return kalvot::ConstFixedText(text).trimmedLength();
}

void readTextRecord(FmpControlBlock& idcb, int& ier, std::span<std::int32_t> dat, int ilen) {
    const int unit = idcb[fmpUnit];
    if (ilen > textRecordMax) {
        rtl::consoleLine({" FmpRead error: request >25600 char.s for type 4 file!!"});
        ier = fmpRefused;
        return;
    }
    // Both refusals come before the read, so the file has not moved. With ilen <= 0 the size is
    // not known yet and is checked once the record is there.
    if (ilen > 0 && static_cast<std::size_t>(ilen) > capacityInBytes(dat)) {
        rtl::consoleLine({" FmpRead error: request larger than the buffer!!", ilen});
        ier = fmpRefused;
        return;
    }
    std::string line;
    const int status = rtl::readLine(unit, line);
    if (status == rtl::statusEndOfFile) {
        ier = status;
        return;
    }
    if (status != rtl::statusOk) {
        ier = status;
        rtl::consoleLine({" FmpRead error:", ier});
        // A failed read of a text record ends the program, while FmpRead gives the status of a
        // type-2 failure back to its caller.
        stopProgram();
    }
    // The work field holds at most 25600 characters; the rest of the record is skipped.
    if (line.size() > static_cast<std::size_t>(textRecordMax)) line.resize(textRecordMax);
    auto bytes = std::as_writable_bytes(dat);
    // Exactly ilen characters are copied, inner and trailing blanks included: with ilen = 4 the
    // record "ab  cd" puts "ab  " into dat and 2 into word 4.
    if (ilen > 0 && line.size() >= static_cast<std::size_t>(ilen)) {
        std::copy_n(line.data(), ilen, reinterpret_cast<char*>(bytes.data()));
        idcb[fmpWord4] = trimmedLength(std::string_view(line).substr(0, ilen));
        ier = rtl::statusOk;
        return;
    }
    // A shorter record, or one read whole: its characters without trailing blanks.
    const int length = trimmedLength(line);
    if (static_cast<std::size_t>(length) > capacityInBytes(dat)) {
        // Steps back over the record just read, so that the refusal leaves it for the next read,
        // perhaps with a larger buffer.
        rtl::backspaceUnit(unit);
        rtl::consoleLine({" FmpRead error: record larger than the buffer!!", length});
        ier = fmpRefused;
        return;
    }
    // copy_n, unlike memcpy, accepts the null pointer of an empty buffer.
    std::copy_n(line.data(), length, reinterpret_cast<char*>(bytes.data()));
    // Only this many characters of dat were written; what lay behind them stays, so the caller has
    // to go by word 4.
    idcb[fmpWord4] = length;
    ier = rtl::statusOk;
}

// The counters' two passes: the number of records, then the largest field count of one.
template <class CountFields>
void countRecords(FmpControlBlock& idcb, int& nrec, int& ng, CountFields countFields) {
    // The first pass counts from where the file stands, so the caller rewinds it first. The second
    // pass starts at record 1 and leaves the file behind record nrec, a position that FmpRename
    // takes as known.
    const int unit = idcb[fmpUnit];
    ng = 0;
    std::string line;
    int count = 0;
    while (count < countMaxRecords && rtl::readLine(unit, line) == rtl::statusOk) ++count;
    nrec = count;
    rtl::rewindUnit(unit);
    for (int i = 0; i < nrec; ++i) {
        kalvot::FixedField<countWork> work;
        if (rtl::readLine(unit, line) == rtl::statusOk) work.assign(line);
        FixedText text = work.text();
        // Word 6 is the length after these replacements: the five characters 1 "2" lose their
        // quotes to blanks and count 4. TABs at the end are blanked and so trimmed too.
        text.tabsToBlanks();
        text.replace(',', '.');
        text.replace('"', ' ');
        const int length = text.trimmedLength();
        idcb[fmpWord6] = length;
        // An end mark after the text: a CR and a NUL.
        if (length < countWork) text[length] = '\r';
        // parse_line stops at the CR, so the marks add no token. A text of 6143 characters has
        // room for the CR only, one of 6144 for neither.
        if (length + 1 < countWork) text[length + 1] = '\0';
        ng = std::max(ng, countFields(ConstFixedText(text)));
    }
}

} // namespace

void FmpRead(FmpControlBlock& idcb, int& ier, std::span<std::int32_t> dat, int ilen) {
    const int unit = idcb[fmpUnit];
    switch (idcb[fmpType]) {
    case 2: {
        // Rounds down to whole 4-byte values: ilen = 10 asks for 8 bytes, a negative ilen for
        // none. first(wanted) below needs wanted within dat, hence the check before it.
        const std::size_t wanted = static_cast<std::size_t>(std::max(ilen, 0) / 4) * 4;
        if (wanted > capacityInBytes(dat)) {
            rtl::consoleLine({" FmpRead error: request larger than the buffer!!", ilen});
            ier = fmpRefused;
            return;
        }
        int length = 0;
        ier = rtl::readRecord(unit, std::as_writable_bytes(dat).first(wanted), &length);
        // A record shorter than the request would leave part of dat unread.
        if (ier == rtl::statusOk && static_cast<std::size_t>(length) < wanted)
            ier = rtl::statusShortRecord;
        // End of file is negative and stays silent: it is the normal way to find the end.
        if (ier > 0) rtl::consoleLine({" FmpRead error:", ier});
        return;
    }
    case 4:
        readTextRecord(idcb, ier, dat, ilen);
        return;
    default:
        return;
    }
}

void FmpWrite(const FmpControlBlock& idcb, int& ier, std::span<const std::int32_t> dat, int ilen) {
    const int unit = idcb[fmpUnit];
    const int type = idcb[fmpType];
    if (type != 2 && type != 4) {
        rtl::consoleLine({" FmpWrite error:"});
        ier = invalidRequest;
        return;
    }
    if (type == 4 && ilen > textRecordMax) {
        rtl::consoleLine({" FmpWrite error: request >25600 char.s for type 4 file"});
        ier = fmpRefused;
        return;
    }
    // Only type 2 is rounded down to whole values; a text keeps its exact length, so ilen = 10
    // writes 8 bytes or up to 10 characters.
    const std::size_t wanted =
        static_cast<std::size_t>(type == 2 ? std::max(ilen, 0) / 4 * 4 : std::max(ilen, 0));
    if (wanted > capacityInBytes(dat)) {
        rtl::consoleLine({" FmpWrite error: request larger than the buffer!!", ilen});
        ier = fmpRefused;
        return;
    }
    const auto bytes = std::as_bytes(dat).first(wanted);
    if (type == 2) {
        ier = rtl::writeRecord(unit, bytes);
    } else {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::string_view record = text.substr(0, trimmedLength(text));
        ier = rtl::writeLine(unit, record.empty() ? " " : record); // an all-blank record: a blank
    }
    if (ier != rtl::statusOk) rtl::consoleLine({" FmpWrite error:", ier});
}

void FmpReadString(const FmpControlBlock& idcb, int& ier, FixedText string) {
    // Blanked first, so that at end of file or after a failed read string holds no old text.
    string.fill();
    std::string line;
    ier = rtl::readLine(idcb[fmpUnit], line);
    if (ier == rtl::statusEndOfFile) {
        rtl::consoleLine({" FmpReadString error-->", ier});
        return;
    }
    if (ier == rtl::statusOk) string.assign(std::string_view(line).substr(0, readStringWork));
}

void FmpWriteString(FmpControlBlock& idcb, int& ier, ConstFixedText string) {
    const int length = string.trimmedLength();
    if (length > writeStringMax) {
        rtl::consoleLine({" FmpWriteString error:character >32767 in argument"});
        ier = fmpRefused;
        return;
    }
    // Set before the write, so word 6 holds the length even when the write fails. An all-blank
    // string goes out as an empty line, where FmpWrite writes one blank.
    idcb[fmpWord6] = length;
    ier = rtl::writeLine(idcb[fmpUnit], string.trimmed());
    if (ier != rtl::statusOk) rtl::consoleLine({" FmpWriteString error-->", ier});
}

void FmpRecordCount(FmpControlBlock& idcb, int& nrec, int& ng) {
    countRecords(idcb, nrec, ng, [](ConstFixedText line) {
        int k = 0;
        parse_line(line, k);
        return k;
    });
}

void FmpRecordCount_csv(FmpControlBlock& idcb, int& nrec, int& ng) {
    // The view handed to parse_line_csv spans the whole 6144-character work field, padding and end
    // marks included.
    countRecords(idcb, nrec, ng, [](ConstFixedText line) {
        int k = 0;
        parse_line_csv(line.view(), k);
        return k;
    });
}

} // namespace enf
