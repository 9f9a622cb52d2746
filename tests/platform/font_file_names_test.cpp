// A font file found by its file name when several files have that name: the newest version of
// the font, and among equal versions the path first in byte order, whatever order fontconfig
// lists the folders and files in. fontconfig reads its configuration once in a process, so these
// tests need a process of their own, which tests/CMakeLists.txt gives them in every build; each
// makes its own configuration (FONTCONFIG_FILE) with fonts folders that only it has.
#include "platform/font_face.h"

#include "common/mapped_libraries.h"
#include "common/package_fonts.h"
#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A font of fonts-dejavu-core (scripts/packages-run), copied under other names.
constexpr const char* packageFont = dejaVuSansFile;

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A copy of the package font whose head table gives the revision (16.16 fixed point), which
// fontconfig reads as the font's version.
void writeFontOfRevision(const fs::path& file, uint32_t revision) {
    std::ifstream in(packageFont, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string bytes = all.str();
    ASSERT_GT(bytes.size(), 12u) << packageFont << " is not installed";
    const size_t tables = static_cast<uint8_t>(bytes[4]) << 8 | static_cast<uint8_t>(bytes[5]);
    bool written = false;
    for (size_t i = 0; i < tables && !written; ++i) {
        const size_t record = 12 + 16 * i;
        if (bytes.compare(record, 4, "head") != 0) continue;
        const size_t head = bigEndian32(bytes, record + 8);
        for (size_t k = 0; k < 4; ++k)
            bytes[head + 4 + k] = static_cast<char>(revision >> (24 - 8 * k));
        written = true;
    }
    ASSERT_TRUE(written) << "no head table in " << packageFont;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

constexpr uint32_t revision(int major, int hundredths) {
    return static_cast<uint32_t>(major) << 16 | static_cast<uint32_t>(hundredths * 65536 / 100);
}

// Whether the fonts folder's two subfolders are listed to fontconfig in byte order or the
// other way round.
class FontFileNames : public testing::TestWithParam<bool> {};

TEST_P(FontFileNames, NewestVersionThenFirstPath) {
    ASSERT_FALSE(libraryMapped("libfontconfig"))
        << "fontconfig was set up before this test: it needs a process of its own";
    TempDir dir;
    const fs::path fonts = dir.path() / "fonts";
    const fs::path a = fonts / "a", b = fonts / "b";
    // Two releases: the newer in the folder that comes second in byte order.
    writeFontOfRevision(a / "Twice.ttf", revision(1, 0));
    writeFontOfRevision(b / "Twice.ttf", revision(2, 37));
    // One release twice.
    writeFontOfRevision(a / "Same.ttf", revision(1, 50));
    writeFontOfRevision(b / "Same.ttf", revision(1, 50));
    // A name once, in another letter case than asked for.
    writeFontOfRevision(b / "Once.TTF", revision(1, 0));
    const bool byteOrder = GetParam();
    const fs::path& first = byteOrder ? a : b;
    const fs::path& second = byteOrder ? b : a;
    dir.write("fonts.conf", fontconfigConfiguration({first.string(), second.string()},
                                                    (dir.path() / "cache").string()));
    ASSERT_EQ(setenv("FONTCONFIG_FILE", dir.file("fonts.conf").c_str(), 1), 0);

    struct Case {
        const char* name;
        std::string found;
    };
    const Case cases[] = {
        {"Twice.ttf", (b / "Twice.ttf").string()},
        {"twice.TTF", (b / "Twice.ttf").string()},
        {"Same.ttf", (a / "Same.ttf").string()},
        {"once.ttf", (b / "Once.TTF").string()},
        {"DejaVuSans.ttf", ""}, // not in the folders fontconfig was given
        {"a/Twice.ttf", ""},    // a file name, not a path
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win::font::systemFontFile(c.name), c.found);
    }
    unsetenv("FONTCONFIG_FILE");
}

INSTANTIATE_TEST_SUITE_P(FoldersListed, FontFileNames, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "InByteOrder" : "InReverseOrder";
                         });

} // namespace
