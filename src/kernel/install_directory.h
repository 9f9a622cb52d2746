// The directory KALVOT was installed in (its "fonts" folder and map data): from the
// environment, then from the registry, then the build's installation directory.
#pragma once

#include <string>

namespace kalvot {

// name is "KALVOT", "DOVERU" or the name of another environment variable; buffer holds size + 1
// bytes. The environment variable (for "DOVERU": "KALVOT") is copied when it exists, cut to
// size characters and terminated. Otherwise "KALVOT" gives the registry's path or the
// installation directory of defaultInstallDirectory, and any other name leaves the buffer as the
// caller filled it.
void installDirectory(const char* name, char* buffer, int size);

// The installation directory without the variable and the registry: the one the build was
// configured to install to (share/kalvot under its prefix), unless its "fonts" folder is missing
// and share/kalvot beside the loaded library has one (the library installed under another
// prefix than it was configured with, as cmake --install --prefix and packagers do, or moved
// with its prefix); then that one.
std::string defaultInstallDirectory();

// The rule of defaultInstallDirectory on the two directories: besideLibrary when configured has
// no "fonts" folder and besideLibrary has one, else configured.
std::string chooseInstallDirectory(const std::string& configured, const std::string& besideLibrary);

// The value "Path" of the key "SOFTWARE\Kalvot" below HKEY_LOCAL_MACHINE, cut to size
// characters and terminated: 0 when it was found, 1 on any failure (buffer untouched).
int registryInstallPath(char* buffer, int size);

} // namespace kalvot
