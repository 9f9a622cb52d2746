// The program's locale set, as a program with translated messages sets it, to one whose decimal
// point is a comma, while the object lives; the C locale again afterwards. Debian's locales-all
// (scripts/packages) installs the locales tried.
#pragma once

#include <clocale>
#include <string>

class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "it_IT.UTF-8", "es_ES.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) == nullptr) continue;
            if (std::string(std::localeconv()->decimal_point) == ",") {
                name_ = name;
                return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, "C"); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // Whether such a locale is installed (and is now the program's).
    bool active() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// The message of a test that skips without such a locale.
inline constexpr const char* noDecimalCommaLocale =
    "no locale with a decimal comma is installed (Debian's locales-all has de_DE.UTF-8)";
