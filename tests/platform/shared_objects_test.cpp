#include "platform/font_face.h"
#include "platform/presenter.h"
#include "platform/shared_objects.h"

#include "common/mapped_libraries.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace win;

namespace {

using ZlibVersion = const char* (*)();

TEST(SharedObjects, OpenEveryLibraryNamedOrNone) {
    SharedObjects both({"libz.so.1", "libm.so.6"});
    EXPECT_TRUE(both.opened());
    SharedObjects oneMissing({"libz.so.1", "libkalvot-no-such-library.so.1"});
    EXPECT_FALSE(oneMissing.opened());
}

TEST(SharedObjects, FindAnEntryInTheFirstLibraryThatHasIt) {
    SharedObjects objects({"libm.so.6", "libz.so.1"});
    ZlibVersion version = nullptr;
    ASSERT_TRUE(objects.find(version, "zlibVersion"));
    EXPECT_NE(version(), nullptr);
    EXPECT_FALSE(objects.find(version, "kalvotNoSuchEntry"));
    EXPECT_EQ(version, nullptr);
}

struct OneEntry {
    ZlibVersion zlibVersion = nullptr;
};

TEST(SharedObjects, TableIsNullWhenAnEntryPointIsMissing) {
    const auto fill = [](const char* name) {
        return [name](const SharedObjects& objects, OneEntry& table) {
            return objects.find(table.zlibVersion, name);
        };
    };
    const OneEntry* found = loadEntryPoints<OneEntry>({"libz.so.1"}, fill("zlibVersion"));
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found->zlibVersion(), nullptr);
    delete found;
    EXPECT_EQ(loadEntryPoints<OneEntry>({"libz.so.1"}, fill("kalvotNoSuchEntry")), nullptr);
    EXPECT_EQ(loadEntryPoints<OneEntry>({"libkalvot-no-such-library.so.1"}, fill("zlibVersion")),
              nullptr);
}

// FreeType and fontconfig are mapped by the first font asked for, not at start: a program that
// writes plot files with the stroked fonts does not pay for them. The tests of this suite need a
// process of their own, which tests/CMakeLists.txt gives them in every build.
TEST(LibrariesLoadedOnDemand, FontLibrariesAtTheFirstFontAskedFor) {
    EXPECT_FALSE(libraryMapped("libfreetype"));
    EXPECT_FALSE(libraryMapped("libfontconfig"));
    font::FontRequest request;
    request.faceName = L"Arial";
    request.height = -16;
    EXPECT_NE(font::openFont(request), nullptr);
    EXPECT_TRUE(libraryMapped("libfreetype"));
    EXPECT_TRUE(libraryMapped("libfontconfig"));
}

// Xlib only when a display is named (here one that does not answer: no presenter either).
TEST(LibrariesLoadedOnDemand, XlibWhenADisplayIsNamed) {
    unsetenv("DISPLAY");
    EXPECT_EQ(displayPresenter(), nullptr);
    EXPECT_FALSE(libraryMapped("libX11"));
    setenv("DISPLAY", ":4321", 1);
    EXPECT_EQ(displayPresenter(), nullptr);
#ifdef KALVOT_X11
    EXPECT_TRUE(libraryMapped("libX11"));
#else
    EXPECT_FALSE(libraryMapped("libX11"));
#endif
    unsetenv("DISPLAY");
}

} // namespace
