// The local date and time as texts, and the library's version number.
#pragma once

#include <ctime>

namespace kalvot {

// "dd.mm.yyyy" and "hh:mm:ss", in buffers of their own overwritten by each call.
const char* dateString();
const char* timeString();
std::tm toLocalTime(std::time_t t);
std::time_t currentTime(std::time_t* p);

float libraryVersion();
int libraryPatchLevel();

} // namespace kalvot
