/*
 * Checks how versionedFileName finds a name for a new plot file when the wanted one may be taken.
 * The helper next() creates the given files, passes the name in a buffer that the routine rewrites
 * in place, and returns what the buffer then holds. The context's output fields choose between
 * numbering, deleting and refusing; the result is 0, or a warning number whose text is left in
 * userWarningText. Files stay for the whole test, so many expectations build on the files that
 * earlier calls created.
 */
#include "common/temp_dir.h"
#include "kernel/device_services.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kalvot;

namespace {

class FileVersions : public ::testing::Test {
protected:
    // The store is freed before the routine is entered as well as after the test, so output
    // options changed in one test do not reach another.
    void SetUp() override {
        int status = 0;
        plotContextStore(StoreFree, &status);
        ctx = enterRoutine(0, 3, "dorude");
    }
    void TearDown() override {
        int status = 0;
        plotContextStore(StoreFree, &status);
    }
    // The name that versionedFileName gives for name, with the given files present.
    std::string next(const std::string& name, const std::vector<std::string>& present,
                     int* result = nullptr) {
        for (const std::string& file : present) dir.write(file, "x");
        char buffer[257];
        // The buffer has room for a name of 256 characters and its terminator.
        copyText(buffer, name.c_str(), 256);
        int r = versionedFileName(ctx, buffer);
        if (result != nullptr) *result = r;
        return buffer;
    }
    // Both ends are included: 2 to 9 gives eight names.
    std::vector<std::string> numbered(const std::string& stem, int from, int to,
                                      const std::string& ext) {
        std::vector<std::string> files;
        for (int i = from; i <= to; ++i) files.push_back(stem + std::to_string(i) + ext);
        return files;
    }

    TempDir dir{true};
    PlotContext* ctx = nullptr;
};

} // namespace

TEST_F(FileVersions, FreeNameIsKept) {
    // The result starts at -1, a value no case here expects, so the 0 must come from the call.
    int result = -1;
    EXPECT_EQ(next("kalvot.met", {}, &result), "kalvot.met");
    EXPECT_EQ(result, 0);
}

// Stem, separator and number together keep to eight characters, so the stem gives way: "kalvot"
// and "_10" would make nine, hence "kalvo_10". The extension does not count.
TEST_F(FileVersions, NumberedVersionsCutToEightCharacters) {
    EXPECT_EQ(next("kalvot.met", {"kalvot.met"}), "kalvot_1.met");
    EXPECT_EQ(next("kalvot.met", {"kalvot_1.met"}), "kalvot_2.met");
    EXPECT_EQ(next("kalvot.met", numbered("kalvot_", 2, 9, ".met")), "kalvo_10.met");
    EXPECT_EQ(next("plot", {"plot"}), "plot_1");
}

TEST_F(FileVersions, LinkToAMissingFileTakesItsName) {
    // The link's target does not exist, so a test that follows links would call the name free
    // although the directory entry is there.
    std::filesystem::create_symlink("gone/plot.met", dir.path() / "kalvot.met");
    EXPECT_EQ(next("kalvot.met", {}), "kalvot_1.met");
}

TEST_F(FileVersions, SeparatorAndZeroFillOptions) {
    dir.write("kalvot.met", "x");
    // Zero filling gives the number four digits; with the separator that is five characters, which
    // leaves three of the stem.
    ctx->output.versionZeroFill = 1;
    EXPECT_EQ(next("kalvot.met", {}), "kal_0001.met");
    ctx->output.versionZeroFill = 0;
    ctx->output.versionSeparator = 1;
    EXPECT_EQ(next("kalvot.met", {}), "kalvot-1.met");
    ctx->output.versionSeparator = 2;
    EXPECT_EQ(next("kalvot.met", {}), "kalvot1.met");
    EXPECT_EQ(next("kalvot.met", numbered("kalvot", 1, 9, ".met")), "kalvot10.met");
    EXPECT_EQ(next("kalvot.met", numbered("kalvot", 10, 98, ".met")), "kalvot99.met");
    // Without a separator "kalvot99" just fills the eight characters, so 100 is the first number
    // to cost the stem a letter.
    EXPECT_EQ(next("kalvot.met", {"kalvot99.met"}), "kalvo100.met");
}

TEST_F(FileVersions, DirectoriesSeparatedBySlashKeepTheirPath) {
    std::filesystem::create_directories(dir.path() / "out/plots.v2");
    dir.write("out/plots.v2/kalvot.met", "x");
    EXPECT_EQ(next("out/plots.v2/kalvot.met", {}), "out/plots.v2/kalvot_1.met");
    // The only dot in this path lies in the folder's name. Taken for the start of an extension, it
    // would put the number into the folder's name and not after "name".
    dir.write("out/plots.v2/name", "x");
    EXPECT_EQ(next("out/plots.v2/name", {}), "out/plots.v2/name_1");
    EXPECT_TRUE(dir.exists("out/plots.v2/kalvot.met"));
}

TEST_F(FileVersions, DeleteRefuseAndExhaustedPolicies) {
    int result = -1;
    // Policy 1 deletes the file that stands in the way and keeps the name.
    ctx->output.fileExistsPolicy = 1;
    EXPECT_EQ(next("kalvot.met", {"kalvot.met"}, &result), "kalvot.met");
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(dir.exists("kalvot.met"));

    // Policy 2 refuses. The file is left in place, so it is also there for the numbering below.
    ctx->output.fileExistsPolicy = 2;
    next("kalvot.met", {"kalvot.met"}, &result);
    EXPECT_EQ(result, 169);
    EXPECT_STREQ(ctx->message.userWarningText, "Plotfile does exist");

    ctx->output.fileExistsPolicy = 0;
    // One digit allows the numbers 1 to 9. With all nine taken, the search ends with 170 and the
    // name comes back unchanged.
    ctx->output.versionDigits = 1;
    EXPECT_EQ(next("kalvot.met", numbered("kalvot_", 1, 9, ".met"), &result), "kalvot.met");
    EXPECT_EQ(result, 170);
    EXPECT_STREQ(ctx->message.userWarningText, "Too many file versions");
}

TEST_F(FileVersions, UndeletableFileIsReported) {
    // A non-empty directory of that name cannot be deleted, not even by root.
    std::filesystem::create_directories(dir.path() / "kalvot.met");
    dir.write("kalvot.met/inside", "x");
    ctx->output.fileExistsPolicy = 1;
    int result = -1;
    next("kalvot.met", {}, &result);
    EXPECT_EQ(result, 168);
    EXPECT_STREQ(ctx->message.userWarningText, "Plotfile cannot be deleted");
}

TEST_F(FileVersions, LongNamesStayWithinTheBuffer) {
    // Without the 8-character cut the number must still fit the 256-character name.
    ctx->output.fileExistsPolicy = 3;
    std::filesystem::create_directories(dir.path() / "d");
    // The name has 2 + 250 + 4 = 256 characters already, so "_1" fits only after the stem has lost
    // two, which leaves 248.
    std::string name = "d/" + std::string(250, 'n') + ".met";
    EXPECT_EQ(next(name, {name}), "d/" + std::string(248, 'n') + "_1.met");
}

TEST_F(FileVersions, VersionsNeverLeaveTheFolder) {
    // A folder of 252 characters leaves no room for a number beside the file's own name: the
    // name has no versions, rather than one in the folder above.
    const std::string folder(252, 'f');
    std::filesystem::create_directories(dir.path() / folder);
    // 252 + 4 characters fill the name. A number with its separator needs two places, but the
    // file's own stem has just one to give.
    const std::string name = folder + "/k.m";
    int result = -1;
    EXPECT_EQ(next(name, {name}, &result), name);
    EXPECT_EQ(result, 170);
}
