// Every public routine that reads a file the caller names, given a name that is no regular file:
// a folder, a device that never ends, a pipe that nobody writes, a socket. Each is answered at
// once (a pipe is never waited on, a device never read) with the routine's own warning for a
// file that cannot be read, and nothing is drawn or loaded.
#include "common/socket_file.h"
#include "devices/plot_fixture.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name at path that is no regular file, of each kind: "folder", "device" (a link to /dev/zero),
// "pipe" or "socket".
void makeIrregular(const std::string& kind, const std::string& path) {
    if (kind == "folder") {
        ASSERT_TRUE(std::filesystem::create_directory(path));
    } else if (kind == "device") {
        ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
    } else if (kind == "pipe") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
        ASSERT_TRUE(makeSocketFile(path));
    }
}

class NamedFiles : public PlotFixture {
protected:
    void TearDown() override {
        ::unsetenv("KALVOT");
        PlotFixture::TearDown();
    }
};

TEST_F(NamedFiles, NamesThatAreNoRegularFilesAreAnsweredAtOnce) {
    struct Reader {
        const char* routine;
        const char* device;
        std::function<void(const char*)> call;
        const char* warning;
        int warnings = 1; // of the routine's calls
    };
    const Reader readers[] = {
        {"tffont", "VIRT", [](const char* name) { tffont(name); }, "Warning  36: File error"},
        {"ldimg", "VIRT",
         [](const char* name) {
             short array[16] = {};
             EXPECT_EQ(ldimg(name, array, 0, 0), 0);
             EXPECT_EQ(ldimg(name, array, 16, 0), 0);
         },
         "Warning  36: File error", 2},
        {"incfil", "VIRT", [](const char* name) { incfil(name); }, "Warning  36: File error"},
        {"incfil", "GKSM", [](const char* name) { incfil(name); }, "Warning  36: File error"},
        {"incfil", "POST", [](const char* name) { incfil(name); }, "Warning  36: File error"},
        {"wtiff", "VIRT", [](const char* name) { wtiff(name); }, "Warning  36: File error"},
        {"wimage", "VIRT", [](const char* name) { wimage(name); }, "Warning  36: File error"},
        {"mapimg", "VIRT",
         [](const char* name) {
             grafmp(-180.0f, 180.0f, -180.0f, 90.0f, -90.0f, 90.0f, -90.0f, 30.0f);
             mapimg(name, 1.0f, 0.0f, 0.0f, -1.0f, -180.0f, 90.0f);
         },
         "Warning  36: File error"},
        // The font file of the family at the size: complx12.bdf of the fonts folder.
        {"BMPFNT", "PNG",
         [this](const char*) {
             float scale = ctx->session.deviceScale;
             if (scale < 0.3f) scale *= 1.2f;
             height(static_cast<int>(12.5f / scale));
             BMPFNT("COMP");
         },
         "Warning 159: Open error for bitmap font"},
    };
    // Each kind by a name in the directory, and the folder and the device by their own names.
    const struct {
        const char* kind;
        const char* name;
    } names[] = {{"folder", "named"},     {"folder", "."},   {"device", "named"},
                 {"device", "/dev/zero"}, {"pipe", "named"}, {"socket", "named"}};
    for (const auto& [kind, name] : names) {
        for (const Reader& r : readers) {
            SCOPED_TRACE(std::string(r.routine) + " on " + r.device + ", a " + kind + " " + name);
            resetContext();
            std::error_code ignored;
            std::filesystem::remove_all(dir.path() / "named", ignored);
            std::filesystem::remove_all(dir.path() / "fonts", ignored);
            std::filesystem::create_directory(dir.path() / "fonts");
            ::setenv("KALVOT", dir.path().c_str(), 1);
            ASSERT_NO_FATAL_FAILURE(makeIrregular(kind, "named"));
            ASSERT_NO_FATAL_FAILURE(makeIrregular(kind, "fonts/complx12.bdf"));
            ASSERT_TRUE(openPlot(r.device));
            const size_t before = captured().size();
            const int fontKind = ctx->font.fontKind;
            r.call(name);
            const std::string warnings = captured().substr(before);
            EXPECT_NE(warnings.find(std::string(r.warning) + " in " + r.routine + "!"),
                      std::string::npos)
                << warnings;
            EXPECT_EQ(ctx->message.warningCount, r.warnings) << warnings;
            EXPECT_EQ(ctx->font.fontKind, fontKind);
            EXPECT_EQ(ctx->loadedImage, nullptr);
            kalfin();
        }
    }
}

} // namespace
