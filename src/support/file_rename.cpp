// Renaming by copy: the file of a descriptor is copied record by record under a new name and
// deleted once the copy is complete.
#include "support/file_manager.h"
#include "support/file_manager_internal.h"

#include "platform/console_lines.h"
#include "platform/sequential_files.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace enf {
namespace {

using namespace fmp;

constexpr int copyBufferWords = 1000;
// The directory and extension taken from the old descriptor.
constexpr std::size_t directoryMax = 64;
constexpr std::size_t extensionMax = 4;
// The fixed part of a descriptor after its path: "::", 5, ":", 2, ":", 1, ":".
constexpr std::size_t descriptorTail = 13;

using CopyBuffer = std::array<std::int32_t, copyBufferWords>;

// The open files of a rename in progress; on failure the new file is removed and the old one
// closed, so that the old file stays as it was.
struct RenameFiles {
    FmpControlBlock oldCb{};
    FmpControlBlock newCb{};
    bool newOpen = false;
    // The record that the next read of the old file, or write of the new one, gets (0: not
    // known). Positioning a file where it stands already is passed over, so that a copy costs
    // one pass over each file.
    int oldNext = 0;
    int newNext = 0;

    int abandon(int status) {
        if (newOpen) rtl::closeUnit(newCb[fmpUnit], rtl::CloseStatus::Delete);
        rtl::closeUnit(oldCb[fmpUnit]);
        rtl::consoleLine({" FmpRename error: copy not completed, old file kept. ier=", status});
        return status;
    }
};

// Positions a file before record and reads or writes it, giving the first failing status.
int copyRecord(RenameFiles& files, CopyBuffer& buffer, int record, int readLength,
               bool lengthFromRead) {
    int ier = 0;
    if (files.oldNext != record) FmpSetPosition(files.oldCb, ier, record, 0);
    if (ier != 0) return ier;
    files.oldNext = 0;
    FmpRead(files.oldCb, ier, buffer, readLength);
    if (ier != 0) return ier;
    files.oldNext = record + 1;
    const int writeLength = lengthFromRead ? files.oldCb[fmpWord4] : readLength;
    if (files.newNext != record) FmpSetPosition(files.newCb, ier, record, 0);
    if (ier != 0) return ier;
    files.newNext = 0;
    FmpWrite(files.newCb, ier, buffer, writeLength);
    if (ier == 0) files.newNext = record + 1;
    return ier;
}

// Closes both files and deletes the old one; the copy is complete.
int finish(RenameFiles& files, FixedText oldname) {
    int ier = 0;
    FmpClose(files.newCb, ier);
    if (ier != 0) return files.abandon(ier);
    files.newOpen = false;
    FmpClose(files.oldCb, ier);
    return purgeDescriptor(oldname);
}

int copyText(RenameFiles& files, FixedText oldname, int oldRecordLength) {
    CopyBuffer buffer{};
    int nrec = 0, ng = 0;
    // Counted from the start: the header read has passed the first record.
    FmpRewind(files.oldCb);
    FmpRecordCount(files.oldCb, nrec, ng);
    files.oldNext = nrec + 1;
    for (int i = 1; i <= nrec; ++i)
        if (int ier = copyRecord(files, buffer, i, oldRecordLength, true))
            return files.abandon(ier);
    // The count stops at its largest number of records: any record left over is not copied.
    int ier = 0;
    if (files.oldNext != nrec + 1) FmpSetPosition(files.oldCb, ier, nrec + 1, 0);
    std::string line;
    if (ier != 0 || rtl::readLine(files.oldCb[fmpUnit], line) != rtl::statusEndOfFile)
        return files.abandon(ier != 0 ? ier : fmpRefused);
    return finish(files, oldname);
}

int copyValues(RenameFiles& files, FixedText oldname, int oldRecordLength, int records,
               int values) {
    files.newCb[fmpWord4] = records;
    files.newCb[fmpWord5] = values;
    const int recordBytes = 4 * values;
    CopyBuffer buffer{};
    const std::int16_t header[2] = {static_cast<std::int16_t>(records),
                                    static_cast<std::int16_t>(values)};
    std::memcpy(buffer.data(), header, sizeof header);
    int ier = 0;
    FmpSetPosition(files.newCb, ier, 1, 0);
    FmpWrite(files.newCb, ier, buffer, sizeof header);
    if (ier != 0) return files.abandon(ier);
    files.newNext = 2;
    if (recordBytes != oldRecordLength) {
        rtl::consoleLine({" FmpRename: mismatch tra record lenght "});
        rtl::consoleLine({"            calcolato e registrato!!"});
    }
    for (int k = 1; k <= records; ++k)
        if (int status = copyRecord(files, buffer, k + 1, recordBytes, false))
            return files.abandon(status);
    return finish(files, oldname);
}

} // namespace

void FmpRename(FixedText oldname, int& ier1, FixedText newname, int& ier2, int& dum) {
    ier1 = 0;
    ier2 = 0;
    dum = 0;
    int p = firstPair(oldname.view());
    const std::string oldPath(p >= 0 ? oldname.view().substr(0, static_cast<std::size_t>(p))
                                     : oldname.trimmed());
    const rtl::FileInquiry held = rtl::inquireFile(hostPath(oldPath));
    if (held.connected) rtl::closeUnit(held.unit);

    if (p < 0) {
        rtl::consoleLine({" FmpRename warning: NO file type & rec.len."});
        rtl::consoleLine({"    in oldname. File type forced to 2."});
        rtl::consoleLine({"    Chek error occurence!!"});
        // Completed into a descriptor of type 2 and record length 0, then taken as any other.
        if (oldPath.size() + descriptorTail > static_cast<std::size_t>(oldname.length())) {
            ier2 = fmpRefused;
            return;
        }
        int unit = 0;
        std::string noDirectory;
        FmpBuildName(oldname, oldPath, "", unit, noDirectory, 2, 0, 0, "");
        p = firstPair(oldname.view());
    }
    const int oldRecordLength = fieldValue(oldname.sub(p + recordLengthOffset, recordLengthWidth));
    const int oldType = fieldValue(oldname.sub(p + typeOffset, 1));

    // The new name: newname after its last directory separator, before any "::".
    std::string_view newText = newname.trimmed();
    if (const auto sep = newText.find_last_of("\\/"); sep != std::string_view::npos)
        newText = newText.substr(sep + 1);
    const std::string newName(newText.substr(0, newText.find("::")));
    // The old file's directory (up to its last separator) and extension.
    const auto lastSeparator = oldPath.find_last_of("\\/");
    const std::size_t nameStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    std::string directory = oldPath.substr(0, nameStart);
    if (directory.size() > directoryMax) {
        rtl::consoleLine({" FmpRename error: directory longer than 64 characters"});
        ier2 = fmpRefused;
        return;
    }
    std::string extension;
    if (const auto dot = oldPath.find('.', nameStart); dot != std::string::npos) {
        extension = oldPath.substr(dot + 1);
        extension = extension.substr(0, std::min(extension.find(':'), extensionMax));
    }

    CloseAll();
    RenameFiles files;
    int ier = 0;
    FmpOpen(files.oldCb, ier, oldname, "RWO  ", 0);
    if (ier != 0) {
        ier2 = ier;
        return;
    }
    CopyBuffer header{};
    ier = 0;
    FmpSetPosition(files.oldCb, ier, 1, 0);
    FmpRead(files.oldCb, ier, header, 4);
    files.oldNext = ier == 0 ? 2 : 0;
    std::int16_t halves[2];
    std::memcpy(halves, header.data(), sizeof halves);
    files.oldCb[fmpWord4] = halves[0];
    files.oldCb[fmpWord5] = halves[1];
    // A type-4 file's first characters are not used; a type-2 file needs its header.
    if (oldType == 2 && ier != 0) {
        ier2 = files.abandon(ier);
        return;
    }
    const int values = files.oldCb[fmpWord5];
    if (oldType == 2 && (values < 0 || values > copyBufferWords)) {
        ier2 = files.abandon(fmpRefused);
        return;
    }

    // The new descriptor must fit into newname whole.
    std::string built(directory.size() + newName.size() + extension.size() + 2 * descriptorTail,
                      ' ');
    int us = 0;
    FmpBuildName(built, newName, extension, us, directory, oldType, 0, oldRecordLength / 2, "");
    if (FixedText(built).trimmedLength() > newname.length()) {
        ier2 = files.abandon(fmpRefused);
        return;
    }
    newname.assign(built);
    rtl::consoleLine({" newname->", newname.view()});
    rtl::consoleLine({" oldname->", oldname.view()});

    // The new path ends at the first ":" from column 3 on (a drive letter's is passed over).
    const std::string_view newDescriptor = newname.view();
    const auto colon = newDescriptor.find(':', 2);
    const std::string newPath(newDescriptor.substr(0, colon));
    if (rtl::inquireFile(hostPath(newPath)).exists) {
        rtl::consoleLine({" FmpRename error: new filename already exists"});
        stopProgram();
    }

    FmpOpen(files.newCb, ier, newname, "RWOC ", 0);
    if (ier != 0) {
        ier2 = files.abandon(ier);
        return;
    }
    files.newOpen = true;
    files.newNext = 1;
    ier2 = oldType == 4 ? copyText(files, oldname, oldRecordLength)
                        : copyValues(files, oldname, oldRecordLength, halves[0], values);
}

} // namespace enf
