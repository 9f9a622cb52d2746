// The directory KALVOT was installed in (its "fonts" folder and map data): from the
// environment, then from the registry, then the build's installation directory.
#pragma once

namespace kalvot {

// name is "KALVOT", "DOVERU" or the name of another environment variable; buffer holds size + 1
// bytes. The environment variable (for "DOVERU": "KALVOT") is copied when it exists, cut to
// size characters and terminated. Otherwise "KALVOT" gives the registry's path or the build's
// installation directory, and any other name leaves the buffer as the caller filled it.
void installDirectory(const char* name, char* buffer, int size);

// The value "Path" of the key "SOFTWARE\Kalvot" below HKEY_LOCAL_MACHINE, cut to size
// characters and terminated: 0 when it was found, 1 on any failure (buffer untouched).
int registryInstallPath(char* buffer, int size);

} // namespace kalvot
