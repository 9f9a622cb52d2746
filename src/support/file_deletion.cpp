/*
 * Deletes a file by closing the unit that holds it with the Delete status. A missing file is
 * settled first; a file already open is closed through its own unit, and any other is opened just
 * to be closed that way. Purge takes this same path and drops the status.
 */
#include "support/file_deletion.h"
#include "support/file_manager_internal.h"

#include "platform/console_lines.h"
#include "platform/sequential_files.h"

namespace enf {
namespace {

int closeWithDeletion(int unit) {
    const int status = rtl::closeUnit(unit, rtl::CloseStatus::Delete);
    if (status != rtl::statusOk) rtl::consoleLine({" Purge error:", status});
    return status;
}

} // namespace

void Purge(ConstFixedText path) {
    purgeFile(path);
}

int purgeFile(ConstFixedText path) {
    const std::string_view name = path.trimmed();
    const rtl::FileInquiry file = rtl::inquireFile(name);
    if (!file.exists) {
        rtl::consoleLine({" PURGE WARNING!!.  il file", name, " non esiste!"});
        return rtl::statusFileNotFound;
    }
    if (file.connected) return closeWithDeletion(file.unit);
    const int unit = fmp::freeUnit();
    if (int status = rtl::openUnit(unit, name, rtl::OpenStatus::Old)) {
        rtl::consoleLine({" Purge open error:", status});
        return status;
    }
    return closeWithDeletion(unit);
}

} // namespace enf
