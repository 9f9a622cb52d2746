// A socket file for the tests of names that are no regular file.
#pragma once

#include <cstdio>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A socket file of that name, bound and closed again (the name stays); false when it cannot be
// made.
inline bool makeSocketFile(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return false;
    const int bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(s);
    return bound == 0;
}
