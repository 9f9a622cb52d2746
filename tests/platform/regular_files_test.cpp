// Files read by the name a caller gives: only regular files open, every other kind of name is
// refused at once, and a file reads as it was when it was opened.
#include "platform/regular_files.h"

#include "common/socket_file.h"
#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(RegularFiles, OnlyARegularFileOpens) {
    TempDir dir(true);
    dir.write("file", "0123456789");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0); // nobody writes it: waiting for a writer would hang
    ASSERT_EQ(::symlink("/dev/zero", "zero"), 0);
    ASSERT_EQ(::symlink("file", "link"), 0);
    ASSERT_TRUE(makeSocketFile("socket"));
    const struct {
        const char* name;
        int error; // 0: opens
    } cases[] = {
        {"file", 0},           {"link", 0},           {".", EISDIR},    {"/", EISDIR},
        {"/dev/zero", ENODEV}, {"/dev/null", ENODEV}, {"zero", ENODEV}, {"fifo", ENODEV},
        {"socket", ENODEV},    {"missing", ENOENT},   {"", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        long long size = -1;
        std::FILE* f = rtl::openRegularFile(c.name, "rb", &size);
        if (c.error == 0) {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(size, 10);
            char bytes[16] = {};
            EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 10u);
            EXPECT_STREQ(bytes, "0123456789");
            std::fclose(f);
        } else {
            EXPECT_EQ(f, nullptr);
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(size, -1);
        }
    }
}

// Bytes written to the file after it was opened are not read: a reader of the file that is
// being written (a metafile replayed into itself) comes to an end.
TEST(RegularFiles, ReadsTheFileAsItWasWhenOpened) {
    TempDir dir(true);
    dir.write("grows", "line 1\nline 2\n");
    std::FILE* f = rtl::openRegularFile("grows", "r");
    ASSERT_NE(f, nullptr);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "line 1\n");
    {
        std::FILE* out = std::fopen("grows", "a");
        ASSERT_NE(out, nullptr);
        std::fputs("line 3\nline 4\n", out);
        std::fclose(out);
    }
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "line 2\n");
    EXPECT_EQ(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_TRUE(std::feof(f));
    // Seeks: from the end as it was, back to the start, and past the end (nothing to read).
    ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(f), 14);
    ASSERT_EQ(std::fseek(f, -7, SEEK_END), 0);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "line 2\n");
    std::rewind(f);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "line 1\n");
    ASSERT_EQ(std::fseek(f, 100, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(f), EOF);
    EXPECT_NE(std::fseek(f, -1, SEEK_SET), 0);
    std::fclose(f);
}

} // namespace
