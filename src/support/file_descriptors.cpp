// Descriptors, opening, positioning, closing and deleting of the file manager.
#include "support/file_deletion.h"
#include "support/file_manager.h"
#include "support/file_manager_internal.h"

#include "platform/console_lines.h"
#include "platform/process.h"
#include "platform/sequential_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace enf {
namespace fmp {

std::string hostPath(std::string_view path) {
    std::string host(path);
    std::replace(host.begin(), host.end(), '\\', '/');
    return host;
}

// The unit is only found, not reserved: until a file is opened on it, a second call gives the same
// number. FmpOpen therefore looks again from the number in the descriptor.
int freeUnit() {
    int unit = firstFreeUnit;
    while (rtl::isConnected(unit)) ++unit;
    return unit;
}

// Counts the non-blanks of the whole field, then reads that many characters from its start, so a
// number must stand at the left: "80   " gives 80, while " 80  " counts two, meets the blank first
// and gives -1. An all-blank field gives 0.
int fieldValue(kalvot::ConstFixedText field) {
    const int digits = static_cast<int>(
        std::count_if(field.view().begin(), field.view().end(), [](char c) { return c != ' '; }));
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = field[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

int firstPair(std::string_view text) {
    const auto p = text.find("::");
    return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

int purgeDescriptor(kalvot::ConstFixedText fdesc) {
    const int p = firstPair(fdesc.view());
    if (p < 0) {
        rtl::consoleLine({" FmpPurge error: cannot get unit specifier!!"});
        stopProgram();
    }
    return purgeFile(hostPath(fdesc.view().substr(0, static_cast<std::size_t>(p))));
}

void stopProgram() {
    rtl::closeAllUnits();
    win::exitProcess(0);
}

} // namespace fmp

namespace {

using namespace fmp;

constexpr int lastUnitOfCloseAll = 20;
constexpr int maxRecordLengthField = 99999;
constexpr int maxUnitField = 99;

// Decimal digits of value, left-justified in width characters.
std::string leftJustified(int value, int width) {
    std::string digits = std::to_string(value);
    // The width is a minimum: a number with more digits is kept whole and would shift the fields
    // after it, so FmpBuildName clamps its numbers first.
    digits.resize(static_cast<std::size_t>(std::max(width, static_cast<int>(digits.size()))), ' ');
    return digits;
}

struct OpenAction {
    bool valid;
    rtl::OpenStatus status;
    rtl::Form form;
};

// The open that the file type and the options R, W, O, C (and the ineffective X) ask for.
OpenAction chooseOpen(int type, std::string_view options) {
    bool r = false, w = false, o = false, c = false;
    for (char ch : options) {
        switch (ch) {
        case 'R':
        case 'r':
            r = true;
            break;
        case 'W':
        case 'w':
            w = true;
            break;
        case 'O':
        case 'o':
            o = true;
            break;
        case 'C':
        case 'c':
            c = true;
            break;
        default:
            break;
        }
    }
    // R, W and O are all required; C alone decides between creating and opening. With type 4,
    // "rwo" opens an existing text file and "RWOC" a new one, while "RW" is refused.
    const bool valid = (type == 2 || type == 4) && r && w && o;
    return {valid, c ? rtl::OpenStatus::New : rtl::OpenStatus::Old,
            type == 2 ? rtl::Form::Unformatted : rtl::Form::Formatted};
}

// The console lines of a failed open; the result is ier.
int reportOpenFailure(const OpenAction& action, int type, int s, std::string_view name,
                      ConstFixedText fdesc) {
    const bool created = action.status == rtl::OpenStatus::New;
    if (!created) {
        if (s == rtl::statusFileNotFound) return -s;
        rtl::consoleLine({type == 2 ? "FmpOpen (option RWO) file Errore = "
                                    : "FmpOpen  file Errore (file not found)= ",
                          s});
        return -s;
    }
    if (s == rtl::statusFileExists) {
        rtl::consoleLine({type == 2
                              ? " FmpOpen (option RWOC)error type 10032. File already exists!!!!"
                              : " FmpOpen error type 10032. File already exists!!!!"});
        return -s;
    }
    rtl::consoleLine(
        {type == 2 ? "FmpOpen(option RWOC) file Errore= " : "FmpOpen file Errore= ", s});
    if (s == rtl::statusPathNotFound) {
        rtl::consoleLine({" FmpOpen error: file name not found=", ConstFixedText(name).trimmed()});
        rtl::consoleLine({" FmpOpen error: file fdesc=", fdesc.trimmed()});
    }
    return -s;
}

// The header of an existing type-2 file into words 4 and 5. An empty file or a broken header
// closes the unit and gives -1 (end of file) or the negated status of the read.
int readHeader(FmpControlBlock& idb) {
    const int unit = idb[fmpUnit];
    std::int16_t header[2] = {0, 0};
    int length = 0;
    int status = rtl::readRecord(unit, std::as_writable_bytes(std::span(header)), &length);
    // A record of fewer than 4 bytes can be read without error, yet would leave part of the header
    // unfilled, so it is treated as damaged.
    if (status == rtl::statusOk && length < static_cast<int>(sizeof header))
        status = rtl::statusDamagedRecord;
    if (status != rtl::statusOk) {
        rtl::consoleLine({" FmpOpen error: no header in type 2 file, status=", status});
        rtl::closeUnit(unit);
        // End of file is already negative (-1), so it goes back as it is; negating it would give
        // 1.
        return status == rtl::statusEndOfFile ? rtl::statusEndOfFile : -status;
    }
    idb[fmpWord4] = header[0];
    idb[fmpWord5] = header[1];
    return 0;
}

} // namespace

void FmpBuildName(FixedText fdesc, ConstFixedText name, ConstFixedText typex, int& us,
                  FixedText dir, int ftype, int /*size*/, int rl, ConstFixedText /*dum*/) {
    us = freeUnit();
    const std::string_view dirText = dir.trimmed();
    // dirText looks into dir itself, so the new text is built in a string of its own before assign
    // overwrites dir. A dir that already has a separator is joined as it stands and must end in
    // one.
    if (!dirText.empty() && std::none_of(dirText.begin(), dirText.end(), isDirectorySeparator))
        dir.assign(std::string("\\").append(dirText).append("\\"));

    // The whole text first, then one cut: a cut never lets a later field overwrite the blanks
    // of an earlier one.
    std::string text = std::string(dir.trimmed()) + std::string(name.trimmed());
    if (!typex.isBlank()) text.append(".").append(typex.trimmed());
    // Doubled in 64 bits, so that a large rl cannot overflow before the clamp: 40 gives 80, 60000
    // gives 120000 and then 99999, a negative rl gives 0.
    const int64_t bytes = std::clamp<int64_t>(int64_t{2} * rl, 0, maxRecordLengthField);
    // For 80 bytes, unit 11 and type 4 the tail is "::80   :11:4:". With its first colon at p, the
    // length starts at p + 2, the unit at p + 8 and the type at p + 11, where FmpOpen reads them.
    text += "::" + leftJustified(static_cast<int>(bytes), recordLengthWidth) + ":";
    text += leftJustified(std::clamp(us, 0, maxUnitField), unitWidth) + ":";
    text += ftype >= 0 && ftype <= 9 ? std::string(1, static_cast<char>('0' + ftype)) : "?";
    text += ":";
    fdesc.assign(text);
}

void FmpOpen(FmpControlBlock& idb, int& ier, FixedText fdesc, ConstFixedText opti, int /*dum*/) {
    ier = 0;
    const std::string_view text = fdesc.trimmed();
    const int p = firstPair(text);
    std::string name(p >= 1 ? text.substr(0, static_cast<std::size_t>(p)) : text);
    // Without a descriptor there is no unit and no type: nothing can be opened.
    int type = 0;
    // A "::" in column 0 has no path before it and is treated like a text without a descriptor:
    // type stays 0 and the open is refused below.
    if (p >= 1) {
        const int recordLength = fieldValue(fdesc.sub(p + recordLengthOffset, recordLengthWidth));
        const int wanted = fieldValue(fdesc.sub(p + unitOffset, unitWidth));
        int unit = wanted;
        while (unit >= 0 && rtl::isConnected(unit)) ++unit;
        // With 11 wanted and 11 and 12 in use, 13 is taken and written back, so that the
        // descriptor names the unit really held. A unit above 99 does not fit the two columns and
        // goes into idb only.
        if (unit != wanted && unit <= maxUnitField)
            fdesc.sub(p + unitOffset, unitWidth).assign(leftJustified(unit, unitWidth));
        type = fieldValue(fdesc.sub(p + typeOffset, 1));
        idb[fmpRecordLength] = recordLength;
        idb[fmpUnit] = unit;
        idb[fmpType] = type;
    }

    const OpenAction action = chooseOpen(type, opti.trimmed());
    if (!action.valid) {
        rtl::consoleLine({" FmpOpen error: Opzioni sbagliate!!"});
        ier = -invalidRequest;
        return;
    }
    const int s = rtl::openUnit(idb[fmpUnit], hostPath(name), action.status, action.form);
    if (s != rtl::statusOk) {
        ier = reportOpenFailure(action, type, s, name, fdesc);
        return;
    }
    // A new file has no header yet: its creator writes it, and words 4 and 5 stay as they were.
    if (type == 2 && action.status == rtl::OpenStatus::Old) ier = readHeader(idb);
}

void FmpExist(ConstFixedText fdesc, bool& existence) {
    std::string_view text = fdesc.trimmed();
    const auto p = text.rfind("::");
    if (p != std::string_view::npos) text = text.substr(0, p);
    existence = rtl::inquireFile(hostPath(text)).exists;
}

void FmpSetPosition(FmpControlBlock& idcb, int& ier, int irec, int /*ipos*/) {
    const int unit = idcb[fmpUnit];
    const int type = idcb[fmpType];
    if (type != 2 && type != 4) return;
    // The position is reached by rewinding and reading past irec - 1 records, so irec = 4 skips
    // three. As irec <= 1 leaves ier alone, a caller that tests ier must set it beforehand.
    const int rewound = rtl::rewindUnit(unit);
    if (irec <= 1) return;

    // Records are passed over without being copied, so none is too long to skip.
    int status = rewound;
    std::string line;
    for (int i = 1; i < irec && status == rtl::statusOk; ++i)
        status = type == 2 ? rtl::readRecord(unit, {}) : rtl::readLine(unit, line);
    if (status == rtl::statusEndOfFile) {
        // ier differs by type here, so a test for -1 alone misses the end of a type-2 file.
        if (type == 2) {
            ier = 1;
            rtl::consoleLine({" FmpSetposition error(end of file reached):", ier, "unit=", unit});
        } else {
            ier = rtl::statusEndOfFile;
            rtl::consoleLine({" FmpSetposition error(end of file reached):", ier});
        }
        return;
    }
    ier = status;
    if (status != rtl::statusOk) rtl::consoleLine({" FmpSetposition error:", ier});
}

void FmpRewind(const FmpControlBlock& idcb) {
    rtl::rewindUnit(idcb[fmpUnit]);
}

void FmpClose(const FmpControlBlock& idcb, int& ier) {
    ier = rtl::closeUnit(idcb[fmpUnit], rtl::CloseStatus::Keep);
    if (ier != rtl::statusOk) rtl::consoleLine({" FmpClose error:", ier});
}

void CloseAll() {
    for (int unit = 1; unit <= lastUnitOfCloseAll; ++unit) rtl::closeUnit(unit);
}

// The outcome is dropped here; FmpRename calls purgeDescriptor itself to keep it.
void FmpPurge(ConstFixedText fdesc) {
    purgeDescriptor(fdesc);
}

} // namespace enf
