// Latin-1 texts written readably in a test's source, which is UTF-8: latin1("dati_età.csv") is
// the text of one byte per character that the calculator's texts hold.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

inline std::string latin1(std::string_view utf8) {
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            text += static_cast<char>(b);
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
            text += static_cast<char>(((b & 0x03) << 6) | (utf8[++i] & 0x3F));
        } else {
            throw std::invalid_argument("latin1: a character beyond U+00FF");
        }
    }
    return text;
}
