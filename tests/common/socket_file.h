// A socket file for the tests of names that are no regular file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A socket file of that name, bound and closed again (the name stays).
inline void makeSocketFile(const std::string& path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(s);
    ASSERT_EQ(bound, 0);
}
