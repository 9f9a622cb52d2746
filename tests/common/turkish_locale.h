// The program's locale set to a Turkish one while the object lives, the C locale again
// afterwards. There the C library pairs "i" with the dotted capital I and "I" with the dotless
// small i, so that a comparison of names by the locale's case mapping goes wrong. Debian's
// locales-all (scripts/packages) installs both locales; one that is missing is made with
// localedef into a folder of the object's own, found through LOCPATH while it lives.
#pragma once

#include "common/temp_dir.h"

#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

struct TurkishLocaleName {
    const char* name;    // as setlocale takes it
    const char* charmap; // the character set localedef makes it with
};

inline void PrintTo(const TurkishLocaleName& locale, std::ostream* out) {
    *out << locale.name;
}

// The UTF-8 locale and the single-byte one of ISO-8859-9.
inline constexpr TurkishLocaleName turkishLocales[] = {{"tr_TR.UTF-8", "UTF-8"},
                                                       {"tr_TR", "ISO-8859-9"}};

class TurkishLocale {
public:
    explicit TurkishLocale(const TurkishLocaleName& locale) : name_(locale.name) {
        if (const char* path = std::getenv("LOCPATH")) previousPath_ = path;
        if (std::setlocale(LC_ALL, locale.name) != nullptr) return;
        made_ = std::make_unique<TempDir>();
        const std::string command = "localedef -i tr_TR -f " + std::string(locale.charmap) + " " +
                                    made_->file(locale.name) + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            why_ = std::string(locale.name) +
                   " is not installed (Debian's locales-all has it) and localedef could not "
                   "make it (it needs the locale sources of Debian's locales)";
            return;
        }
        setenv("LOCPATH", made_->path().c_str(), 1);
        if (std::setlocale(LC_ALL, locale.name) == nullptr)
            why_ = std::string(locale.name) + " was made by localedef but cannot be set";
    }
    ~TurkishLocale() {
        std::setlocale(LC_ALL, "C");
        if (made_ == nullptr) return;
        if (previousPath_)
            setenv("LOCPATH", previousPath_->c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    TurkishLocale(const TurkishLocale&) = delete;
    TurkishLocale& operator=(const TurkishLocale&) = delete;

    // Whether the locale is the program's now; else why not, for the message of a skipped test.
    bool active() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    const std::string& name() const { return name_; }

private:
    std::string name_, why_;
    std::optional<std::string> previousPath_;
    std::unique_ptr<TempDir> made_;
};
