// Files that the program is given by name and reads: a font, an image, a metafile, a map. Only
// a regular file is opened. A directory, a device, a pipe or a socket is refused at once, never
// waited for (a pipe that nobody writes would hold the open for ever) and never read (a device
// such as /dev/zero never ends). A file opened here reads as it was when it was opened: its
// reads end at the size it had then, however it grows meanwhile (the plot file being written
// may be the one read back), and a seek from its end counts from that size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace rtl {

// Opens the named file for reading with an fopen mode ("r" or "rb"); size, when given, receives
// its size in bytes. Null when it cannot be opened, with errno set: EISDIR for a directory,
// ENODEV for a device, pipe or socket.
std::FILE* openRegularFile(const char* path, const char* mode, long long* size = nullptr);

enum class WholeFile { read, cannotOpen, tooLarge };

// Reads the whole named regular file into bytes when it holds no more than `largest` bytes.
WholeFile readRegularFile(const char* path, long long largest, std::vector<uint8_t>& bytes);

} // namespace rtl
