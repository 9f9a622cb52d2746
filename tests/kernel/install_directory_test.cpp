#include "kernel/install_directory.h"

#include "platform/library_loading.h"

#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using namespace kalvot;

namespace {

// Sets or removes an environment variable while it lives.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (previous_)
            setenv(name_, previous_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// A buffer of exactly size + 1 bytes (so that the sanitizers see a write past it), holding the
// directory the caller put there, cut to size.
class Buffer {
public:
    explicit Buffer(int size) : bytes_(new char[static_cast<size_t>(size) + 1]) {
        const std::string start = std::string("/opt/mine").substr(0, static_cast<size_t>(size));
        std::memcpy(bytes_.get(), start.c_str(), start.size() + 1);
    }
    char* data() { return bytes_.get(); }
    std::string value() const { return bytes_.get(); }

private:
    std::unique_ptr<char[]> bytes_;
};

class InstallDirectory : public ::testing::Test {
protected:
    void TearDown() override { win::clearLibraryFaults(); }
};

} // namespace

TEST_F(InstallDirectory, EnvironmentRegistryAndDefault) {
    const std::string fallback = defaultInstallDirectory();
    EXPECT_TRUE(fallback.ends_with("/share/kalvot")) << fallback;
    struct Case {
        const char* name;
        std::optional<std::string> kalvot; // the variable "KALVOT"
        int size;
        std::string result;
    } cases[] = {
        // The variable wins over the registry and over a directory the program set.
        {"KALVOT", "/srv/kalvot", 40, "/srv/kalvot"},
        {"DOVERU", "/srv/kalvot", 40, "/srv/kalvot"},
        // Without it: the registry fails, so the build's directory; the program's stays.
        {"KALVOT", std::nullopt, 40, fallback},
        {"DOVERU", std::nullopt, 40, "/opt/mine"},
        // Cut at size characters.
        {"KALVOT", "/srv/kalvot", 4, "/srv"},
        {"KALVOT", std::nullopt, 3, fallback.substr(0, 3)},
        {"KALVOT", "", 40, ""},
        // Another name reads only its own variable.
        {"KALVOT_FONTS_TEST", std::nullopt, 40, "/opt/mine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(c.size));
        EnvironmentVariable kalvot("KALVOT", c.kalvot);
        Buffer buffer(c.size);
        installDirectory(c.name, buffer.data(), c.size);
        EXPECT_EQ(buffer.value(), c.result);
    }
}

// Without the variable and the registry: the configured directory, unless it has no "fonts"
// folder and the one beside the library has.
TEST_F(InstallDirectory, ConfiguredDirectoryElseTheOneBesideTheLibrary) {
    TempDir dir;
    const std::string withFonts = dir.file("with"), without = dir.file("without");
    std::filesystem::create_directories(dir.path() / "with" / "fonts");
    std::filesystem::create_directories(dir.path() / "without" / "map");
    std::filesystem::create_directories(dir.path() / "file");
    dir.write("file/fonts", ""); // a file named fonts is no fonts folder
    const std::string fileFonts = dir.file("file");
    struct Case {
        std::string configured, besideLibrary, result;
    } cases[] = {
        {withFonts, without, withFonts},
        {without, withFonts, withFonts},
        {withFonts, withFonts + "/", withFonts},
        {without, without + "/missing", without},
        {without, "", without},
        {fileFonts, withFonts, withFonts},
        {without, fileFonts, without},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured + " and " + c.besideLibrary);
        EXPECT_EQ(chooseInstallDirectory(c.configured, c.besideLibrary), c.result);
    }
    // Here neither the build's directory nor the test program's share/kalvot holds fonts.
    EXPECT_EQ(defaultInstallDirectory(), KALVOT_INSTALL_DIRECTORY);
}

TEST_F(InstallDirectory, OtherNamesReadTheirOwnVariable) {
    EnvironmentVariable own("KALVOT_FONTS_TEST", "/usr/fonts");
    EnvironmentVariable kalvot("KALVOT", "/srv/kalvot");
    Buffer buffer(40);
    installDirectory("KALVOT_FONTS_TEST", buffer.data(), 40);
    EXPECT_EQ(buffer.value(), "/usr/fonts");
}

TEST_F(InstallDirectory, RegistryReadFailsAndReleasesTheLibrary) {
    struct Case {
        const char* what;
        void (*fault)();
    } cases[] = {
        {"no key", [] {}},
        {"no library", [] { win::failLibrary(L"ADVAPI32.DLL"); }},
        {"no RegQueryValueExA", [] { win::failProcedure(L"ADVAPI32.DLL", "RegQueryValueExA"); }},
        {"no RegCloseKey", [] { win::failProcedure(L"ADVAPI32.DLL", "RegCloseKey"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault();
        const int loads = win::libraryLoadCount(L"ADVAPI32.DLL");
        Buffer buffer(40);
        EXPECT_EQ(registryInstallPath(buffer.data(), 40), 1);
        EXPECT_EQ(buffer.value(), "/opt/mine");
        EXPECT_EQ(win::libraryLoadCount(L"ADVAPI32.DLL"), loads);
        win::clearLibraryFaults();
    }
}
