/*
 * Checks that Purge deletes a file through the unit layer, whether or not a unit already holds it,
 * and frees the unit it used. Tests create files in a temporary directory, call Purge, then look
 * at the directory, the connected units and the captured console. Purge returns no status, so
 * failures are recognised by their console line.
 */
#include "support/file_deletion.h"

#include "common/temp_dir.h"
#include "platform/console_lines.h"
#include "platform/sequential_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace enf;

namespace {

using Lines = std::vector<std::string>;

class PurgeTest : public ::testing::Test {
protected:
    // Units belong to the layer and not to the fixture, so one left open would still be connected
    // in the next test.
    void TearDown() override { rtl::closeAllUnits(); }

    TempDir dir;
    rtl::ConsoleCapture console;
};

// A path padded with blanks to the 256-character field of the batch caller.
std::string field256(const std::string& path) {
    // The path may have at most 256 characters, or the unsigned count of blanks wraps.
    return path + std::string(256 - path.size(), ' ');
}

} // namespace

TEST_F(PurgeTest, DeletesAFileThatAUnitHolds) {
    dir.write("held.csv", "x\n");
    ASSERT_EQ(rtl::openUnit(14, dir.file("held.csv"), rtl::OpenStatus::Old), rtl::statusOk);
    Purge(dir.file("held.csv"));
    EXPECT_FALSE(dir.exists("held.csv"));
    EXPECT_FALSE(rtl::isConnected(14));
    EXPECT_EQ(console.lines(), Lines{});
}

TEST_F(PurgeTest, OpensAnUnconnectedFileOnAFreeUnitAndLeavesTheOthers) {
    dir.write("a.txt", "a\n");
    dir.write("b.txt", "b\n");
    dir.write("out.csv", "half\n");
    // Units 11 and 12 are taken first, so the deletion has to manage without them and must not
    // close them.
    ASSERT_EQ(rtl::openUnit(11, dir.file("a.txt"), rtl::OpenStatus::Old), rtl::statusOk);
    ASSERT_EQ(rtl::openUnit(12, dir.file("b.txt"), rtl::OpenStatus::Old), rtl::statusOk);
    Purge(field256(dir.file("out.csv")));
    EXPECT_FALSE(dir.exists("out.csv"));
    EXPECT_TRUE(rtl::isConnected(11));
    EXPECT_TRUE(rtl::isConnected(12));
    EXPECT_FALSE(rtl::isConnected(13));
    EXPECT_TRUE(dir.exists("a.txt"));
    EXPECT_TRUE(dir.exists("b.txt"));
    EXPECT_EQ(console.lines(), Lines{});
}

TEST_F(PurgeTest, MissingFileGivesTheWarningLine) {
    const std::string name = dir.file("missing.csv");
    Purge(field256(name));
    // The padded name is printed without its trailing blanks, and directly after "file" with no
    // blank between.
    EXPECT_EQ(console.lines(), Lines{"  PURGE WARNING!!.  il file" + name + " non esiste!"});
    EXPECT_FALSE(rtl::isConnected(11));
}

TEST_F(PurgeTest, FileTheLayerCannotOpenStays) {
    // A socket exists as a file, but cannot be opened.
    const std::string name = dir.file("sock");
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy leaves the last byte at the zero set by address{}, so the path stays terminated.
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Purge(name);
    // Closing the descriptor doesn't remove the socket's name from the directory, so the next
    // check still tells whether Purge deleted it.
    close(fd);
    EXPECT_TRUE(dir.exists("sock"));
    EXPECT_EQ(console.lines(), Lines{"  Purge open error:  " + std::to_string(ENXIO)});
    EXPECT_FALSE(rtl::isConnected(11));
}

TEST_F(PurgeTest, RefusedDeletionIsReported) {
    // The system refuses to delete its own process files, for every user.
    const std::string name = "/proc/self/comm";
    const Lines refused{"  Purge error:  " + std::to_string(EPERM)};
    Purge(name);
    EXPECT_EQ(console.lines(), refused);
    EXPECT_FALSE(rtl::isConnected(11));

    // The second round has the file held by unit 15 beforehand. The clear keeps the first message
    // out of the comparison, and the unit must be released although the deletion fails.
    console.clear();
    ASSERT_EQ(rtl::openUnit(15, name, rtl::OpenStatus::Old), rtl::statusOk);
    Purge(name);
    EXPECT_EQ(console.lines(), refused);
    EXPECT_FALSE(rtl::isConnected(15));
}
