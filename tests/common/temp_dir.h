// A fresh temporary directory for a test, removed afterwards; optionally the current
// directory while the object lives.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

// Makes a uniquely named directory that the helpers resolve their names against, and deletes the
// whole tree at destruction. Entering it changes the current directory of the whole process, so
// objects that enter must end in reverse order of creation.
class TempDir {
public:
    explicit TempDir(bool enter = false) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kalvot-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, hence the mutable string.
        path_ = mkdtemp(pattern.data());
        if (enter) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~TempDir() {
        // A non-empty previous_ marks that the directory was entered; it is left before it is
        // removed.
        if (!previous_.empty()) std::filesystem::current_path(previous_);
        std::error_code ignored;
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    void write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so a following read sees the
        // bytes.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string; exists tells the two apart.
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
