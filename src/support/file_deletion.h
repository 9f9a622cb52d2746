// Deleting a file by path through the numbered units of the sequential-file layer.
#pragma once

#include "kernel/fixed_text.h"

namespace enf {

using kalvot::ConstFixedText;

// Deletes the file named by path (its text without trailing blanks). A file that a unit holds
// is deleted by closing that unit with deletion; any other is first opened on the first free
// unit from 11 upward. The outcome is only reported: a failed open or deletion, or a missing
// file, writes one console line.
void Purge(ConstFixedText path);

// Purge, with its outcome: 0 when the file was deleted, else the status of the failed open or
// deletion (2 for a missing file).
int purgeFile(ConstFixedText path);

} // namespace enf
