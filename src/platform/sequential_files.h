// Sequential files reached through numbered units, as the run-time environment of the
// calculator and its utilities provides them.
//
// A unit is connected to one file by openUnit and released by closeUnit. Formatted files are
// text files of lines:
// - reading: a line ends at LF, at CR LF, or at a CR that no LF follows (the line end of old
//   spreadsheet files); the line end is not part of the line; a TAB becomes 1 to 8 blanks up
//   to the next multiple of 8 columns (counted from 0); a last line without line end is still
//   a line; an empty file, or a read after the last line, is the end of the file;
// - writing: each line is written as passed and ends with CR LF. A write makes its record the
//   last one of the file, so a file opened on an existing one and written from its start is
//   replaced by the lines written.
// Unformatted files hold records of bytes (the leading part of a record can be read, the rest
// is then skipped); records of 32-bit floats are the common case.
//
// Files are named by the program's 8-bit texts, Latin-1 as all its texts, without trailing
// blanks; the file system's name is made from them in one place (platform/file_names.h), where
// a name that Latin-1 cannot hold has escapes, as the toolkit's file dialog returns it.
//
// Every operation returns a status: 0 success, -1 end of file, otherwise a positive number
// (the operating system's error number, or one of the layer's own below). A unit's buffers are
// the platform's allocations: when there is no memory for one, the operation gives ENOMEM.
#pragma once

#include <cerrno>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace rtl {

inline constexpr int statusOk = 0;
inline constexpr int statusEndOfFile = -1;
inline constexpr int statusFileNotFound = 2;
inline constexpr int statusPathNotFound = 3;
// A text read asked for more characters than the line holds (the file is left after it).
inline constexpr int statusShortRecord = 6508;
// Open with status NEW of a file that exists.
inline constexpr int statusFileExists = 10032;
// The layer's own failures, numbered as the nearest operating-system errors.
inline constexpr int statusNotConnected = 9;            // the unit has no file
inline constexpr int statusFileConnectedElsewhere = 16; // the file is held by another unit
inline constexpr int statusInvalidRequest = 22; // bad unit number, or wrong form for the file
inline constexpr int statusDamagedRecord = 5;   // unformatted record framing broken

// A status in words, for a person: the layer's own meanings first, else the operating
// system's text for its error number.
std::string statusText(int status);

// Replace: the file is written anew, but through a temporary file beside it, which takes its
// name only when the unit is closed keeping it and every write reached it. Until then, and
// after a failed write or a close that deletes, a file of that name stays as it was, and the
// temporary file is removed. A file that may only be read is refused as it is opened; a
// device or pipe is written in place.
enum class OpenStatus { Old, New, Unknown, Replace };
enum class Form { Formatted, Unformatted };
enum class CloseStatus { Keep, Delete };

struct FileInquiry {
    bool exists = false;
    bool connected = false;
    int unit = -1; // the connected unit, -1 when none
};

// Inquiry by name and by unit.
FileInquiry inquireFile(std::string_view name);
bool isConnected(int unit);

// Connects the unit (0 or more) to the named file for sequential access; a unit that is
// connected already is closed first. A missing file gives 2 and a missing directory 3. A file
// that may only be read (OLD or UNKNOWN) is connected for reading; a write to it then gives
// the refusal (EACCES, EROFS), as does an UNKNOWN file that cannot be created.
int openUnit(int unit, std::string_view name, OpenStatus status, Form form = Form::Formatted);
// Closing a unit that is not connected does nothing. A refused deletion, or a failure to
// write what was written behind, is reported with the operating system's error number; the
// unit is released all the same. A unit opened with Replace reports a write that failed
// earlier, too.
int closeUnit(int unit, CloseStatus status = CloseStatus::Keep);
// Closes every connected unit, keeping the files (the end of the program).
void closeAllUnits();

int rewindUnit(int unit);
// Steps back over the last record read or written; after an end of file, back before it.
int backspaceUnit(int unit);

// The next line, whole.
int readLine(int unit, std::string& line);
// The next line, at most `most` characters of it: the rest of a longer line is passed over
// without being kept, and longer tells that there was more. However long the line, the
// memory used stays within `most`.
int readLine(int unit, std::string& line, size_t most, bool& longer);
// The same into the caller's characters, line.size() of them at most: length receives the
// number of characters placed, and the rest of line is left as it was.
int readLine(int unit, std::span<char> line, size_t& length, bool& longer);
// The first chars.size() characters of the next line; the rest of the line is skipped. A
// shorter line gives statusShortRecord after copying what it holds.
int readChars(int unit, std::span<char> chars);

// Lines read a block of the file at a time, for a caller that reads many lines in a row: the
// file layer is taken once per block instead of once per line, and a line is handed out where
// it lies in the block. The lines, their ends and the statuses are readLine's, with at most
// `most` characters kept of each. Reading of the unit in any other way meanwhile is not
// allowed: the unit stands after the last block read.
class LineBlocks {
public:
    // The next line of the unit: line stays valid until the next call. longer tells that the
    // line had more than most characters.
    int next(int unit, size_t most, std::string_view& line, bool& longer);

private:
    int refill(int unit);

    std::string raw_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    // A line with TABs, or one that does not fit in the block, is made here.
    std::string built_;
};

// Bytes of a formatted unit's file as they stand, from its position on: got receives how many
// were placed (fewer than bytes.size() only at the end of the file), and the unit stands
// after them.
int readRaw(int unit, std::span<char> bytes, size_t& got);
int writeLine(int unit, std::string_view line);
// The line made of line followed by rest, without joining them first.
int writeLine(int unit, std::string_view line, std::string_view rest);
// Any number of lines at once, each already ending in its CR LF: a caller that writes many
// lines gathers them and takes the file layer once per block instead of once per line. The
// bytes go whole, or none of them.
int writeLines(int unit, std::string_view lines);

// A unit reads its file in chunks of readChunkBytes; lines written behind reach the file in
// blocks of about writeBlockBytes.
inline constexpr size_t readChunkBytes = 64 * 1024;
inline constexpr size_t writeBlockBytes = 64 * 1024;
// LineBlocks reads blocks of this size.
inline constexpr size_t lineBlockBytes = 256 * 1024;

// Write-behind, for a unit that writes many lines in a row: its records collect in memory
// and reach the file in blocks of 64 KiB. A failure to write a block is reported by the
// write that sends it, by flushUnit or by closeUnit; the file then ends after the bytes that
// reached it. Any other operation on the unit sends what is pending first.
int setWriteBehind(int unit, bool on);
int flushUnit(int unit);

// One unformatted record: the leading bytes that fit into bytes are copied and the rest of
// the record is skipped; *recordLength (when given) receives the record's full length.
int readRecord(int unit, std::span<std::byte> bytes, int* recordLength = nullptr);
int writeRecord(int unit, std::span<const std::byte> bytes);
// Records of 32-bit floats; *count (when given) receives the number of values the record holds.
int readValues(int unit, std::span<float> values, int* count = nullptr);
int writeValues(int unit, std::span<const float> values);

// Writes to a file of the library's own (a plot file) through the same injected write faults
// as the units: like POSIX write, the bytes written or -1 with errno set.
long writeFile(int fd, const void* data, size_t size);
// Opens a file of the library's own for writing (flags as for POSIX open, mode 0666) through the
// same injected refusals as the units: the descriptor, or -1 with errno set.
int openForWriting(const char* path, int flags);

// Gives the file from the name to; a file of that name is replaced. 0, or the errno of the
// failure (the injected one included).
int renameFile(const char* from, const char* to);

// --- Fault injection, for tests ----------------------------------------------------------

// Once `bytes` more bytes have reached files, writes fail with error, as on a full disk; the
// write that crosses the limit writes the part below it first.
void failWritesAfter(long long bytes, int error = ENOSPC);
// Once `bytes` more bytes have been read from files, reads fail with error, as on a failing
// disk; the read that crosses the limit reads the part below it first.
void failReadsAfter(long long bytes, int error = EIO);
// Opening the named file for writing is refused with error, as for a file or file system that
// may only be read; the file can still be connected for reading.
void refuseWriting(std::string_view name, int error = EACCES);
// Every rename of renameFile fails with error (0: none).
void failRenames(int error);
void clearFileFaults();

} // namespace rtl
