// The file manager (family FMP): files named by descriptors and reached through the numbered
// units of the sequential-file layer.
//
// A descriptor (FmpDescriptor) is a blank-padded text: the path, "::", the record length in
// bytes (5 characters), ":", the unit (2 characters), ":", the file type (1 digit), ":". Each
// number is written left-justified with blanks after it. In paths, "\" separates directories
// as "/" does.
//
// File types: 2, sequential unformatted (a header record of two 16-bit integers, the number of
// data records and the values per record, then records of that many 32-bit floats); 4, text
// lines.
//
// ier is 0 on success, -1 at end of file, -2 for a request that does not fit, and otherwise the
// layer's status (negated by FmpOpen). A stop of the program closes every unit and ends the
// process with status 0.
#pragma once

#include "kernel/fixed_text.h"

#include <array>
#include <cstdint>
#include <span>

namespace enf {

using kalvot::ConstFixedText;
using kalvot::FixedText;

// The words of an open file, filled by FmpOpen (index = word number - 1).
using FmpControlBlock = std::array<int, 10>;
inline constexpr int fmpRecordLength = 0; // bytes, from the descriptor
inline constexpr int fmpUnit = 1;
inline constexpr int fmpType = 2;
// Type 2: number of data records; type 4: trimmed length of the last record FmpRead read.
inline constexpr int fmpWord4 = 3;
// Type 2: values per data record.
inline constexpr int fmpWord5 = 4;
// Trimmed length of the last record counted or written by FmpWriteString.
inline constexpr int fmpWord6 = 5;

// Status of a request that does not fit (too long, or larger than the caller's buffer).
inline constexpr int fmpRefused = -2;

// --- Descriptors, opening and closing ---

// Builds the descriptor of dir + name + "." + typex with record length 2 * rl bytes, the first
// free unit from 11 (returned in us) and type ftype. A dir without any "\" or "/" becomes
// "\dir\" in place; an all-blank dir stays blank (the name alone). Numbers that do not fit their
// fields are clamped (record length 0 to 99999, unit at most 99); a type outside 0 to 9 is
// written as "?", which no open accepts. The text is cut to the length of fdesc.
void FmpBuildName(FixedText fdesc, ConstFixedText name, ConstFixedText typex, int& us,
                  FixedText dir, int ftype, int size, int rl, ConstFixedText dum);

// Opens the file of fdesc with the options opti (letters R, W, O, C, X in any case and order;
// "RWO" opens an existing file, "RWOC" creates one). Words 1 to 3 receive the record length,
// the unit (the descriptor's, or the next free one above it, then written back into fdesc) and
// the type; an existing type-2 file's header fills words 4 and 5. Other options or types, or a
// text without "::", open nothing and give -22.
void FmpOpen(FmpControlBlock& idb, int& ier, FixedText fdesc, ConstFixedText opti, int dum);

// Whether the file named by fdesc (the text before its last "::", or the whole text) exists.
void FmpExist(ConstFixedText fdesc, bool& existence);

// Positions the file so that the next read gets record irec (from 1; in a type-2 file record 1
// is the header). irec <= 1 only rewinds and leaves ier alone. Passing the end of the file
// gives 1 for type 2 and -1 for type 4.
void FmpSetPosition(FmpControlBlock& idcb, int& ier, int irec, int ipos);

void FmpRewind(const FmpControlBlock& idcb);
void FmpClose(const FmpControlBlock& idcb, int& ier);
// Closes units 1 to 20, keeping their files.
void CloseAll();
// Deletes the file named by the path of fdesc (Purge); a text without "::" stops the program.
void FmpPurge(ConstFixedText fdesc);

// --- Records ---

// Reads one record into dat. Type 2: ilen / 4 values. Type 4: ilen characters (at most 25600;
// ilen <= 0 reads the whole record), four to a word; word 4 = their trimmed length. What does
// not fit into dat is refused with -2 and nothing is read. End of file: -1.
void FmpRead(FmpControlBlock& idcb, int& ier, std::span<std::int32_t> dat, int ilen);

// Writes one record from the first ilen bytes of dat. Type 4: at most 25600 characters, without
// trailing blanks (an all-blank record is one blank). Another type gives 22.
void FmpWrite(const FmpControlBlock& idcb, int& ier, std::span<const std::int32_t> dat, int ilen);

// Reads the next text record (at most 6144 characters) into string.
void FmpReadString(const FmpControlBlock& idcb, int& ier, FixedText string);
// Writes string without trailing blanks (at most 32767 characters); word 6 = its length.
void FmpWriteString(FmpControlBlock& idcb, int& ier, ConstFixedText string);

// Counts the text records (at most 10000) and the largest number of fields in one:
// blank-separated fields, or ';'-separated ones for the _csv form. Word 6 = the trimmed length
// of the last line examined.
void FmpRecordCount(FmpControlBlock& idcb, int& nrec, int& ng);
void FmpRecordCount_csv(FmpControlBlock& idcb, int& nrec, int& ng);

// Copies the file of the descriptor oldname, record by record, to a new file named by the name
// part of newname in the old file's directory with its extension, puts the new descriptor into
// newname and deletes the old file once the copy is complete. A failure leaves the old file in
// place, removes the incomplete new one and gives its status in ier2 (-2 for what does not fit
// the copy buffer or newname). A new name whose file exists stops the program.
void FmpRename(FixedText oldname, int& ier1, FixedText newname, int& ier2, int& dum);

} // namespace enf
