// TIFF files made by hand for the readers' tests, entry by entry in either byte order, and the
// LZW codes of a strip (not the library's own decoder's inverse: a plain encoder, as TIFF
// writers code their strips).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tiff_files {

using Bytes = std::vector<uint8_t>;

// A directory entry of a file built here: BYTE (1), SHORT (3), LONG (4) or their signed kinds
// (6, 8, 9) values. Its count is that of the values unless `count` says another (0, or more than
// the values given); the values lie in the value field when the count's values fit into it.
struct Field {
    uint16_t tag, type;
    std::vector<uint32_t> values;
    int64_t count = -1;
};

// The bytes of one value of the type.
inline size_t typeBytes(uint16_t type) {
    return type == 4 || type == 9 ? 4 : type == 1 || type == 6 ? 1 : 2;
}

// A TIFF file of the fields (in tag order, fields of one tag in the order given) and the strips:
// StripOffsets (LONG) is added, and StripByteCounts (LONG) unless byteCounts is false. Values
// longer than 4 bytes lie behind the directory, the strips after them.
inline Bytes tiffOf(std::vector<Field> fields, const std::vector<Bytes>& strips, bool little = true,
                    bool byteCounts = true) {
    std::vector<uint32_t> counts;
    for (const Bytes& s : strips) counts.push_back(static_cast<uint32_t>(s.size()));
    fields.push_back({273, 4, std::vector<uint32_t>(strips.size())});
    if (byteCounts) fields.push_back({279, 4, counts});
    std::stable_sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.tag < b.tag; });
    const auto count = [](const Field& f) {
        return f.count >= 0 ? static_cast<size_t>(f.count) : f.values.size();
    };
    // The bytes behind the directory: none when the count's values fit into the field.
    const auto size = [&](const Field& f) {
        return count(f) * typeBytes(f.type) > 4 ? f.values.size() * typeBytes(f.type) : 0;
    };
    size_t extra = 8 + 2 + 12 * fields.size() + 4;
    for (const Field& f : fields) extra += size(f);
    uint32_t at = static_cast<uint32_t>(extra);
    for (Field& f : fields)
        if (f.tag == 273)
            for (size_t i = 0; i < strips.size(); at += counts[i], ++i) f.values[i] = at;
    Bytes out;
    const auto put = [&](uint32_t v, size_t n) {
        for (size_t i = 0; i < n; ++i)
            out.push_back(static_cast<uint8_t>(v >> 8 * (little ? i : n - 1 - i)));
    };
    out.push_back(little ? 'I' : 'M');
    out.push_back(little ? 'I' : 'M');
    put(42, 2);
    put(8, 4);
    put(static_cast<uint32_t>(fields.size()), 2);
    uint32_t behind = static_cast<uint32_t>(8 + 2 + 12 * fields.size() + 4);
    for (const Field& f : fields) {
        put(f.tag, 2);
        put(f.type, 2);
        put(static_cast<uint32_t>(count(f)), 4);
        if (size(f) > 0) {
            put(behind, 4);
            behind += static_cast<uint32_t>(size(f));
            continue;
        }
        const size_t start = out.size();
        for (uint32_t v : f.values) put(v, typeBytes(f.type));
        out.resize(start + 4);
    }
    put(0, 4);
    for (const Field& f : fields)
        if (size(f) > 0)
            for (uint32_t v : f.values) put(v, typeBytes(f.type));
    for (const Bytes& s : strips) out.insert(out.end(), s.begin(), s.end());
    return out;
}

// Strip data of FillOrder 2: the bits of each byte in reverse order.
inline Bytes bitsReversed(Bytes bytes) {
    for (uint8_t& b : bytes) {
        uint8_t r = 0;
        for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r | (b >> i & 1) << (7 - i));
        b = r;
    }
    return bytes;
}

// The bytes as TIFF's LZW codes them: Clear first, each longest string of the table as its
// code, End of Information last; codes of 9 to 12 bits, most significant bit first, a code
// wider as soon as the decoder's next free code reaches 511, 1023 or 2047, and Clear again
// before the table's last entries.
inline Bytes lzwEncode(const Bytes& data) {
    constexpr uint32_t Clear = 256, End = 257, FirstFree = 258;
    Bytes out;
    uint64_t bits = 0;
    int pending = 0;
    uint32_t width = 9, next = FirstFree;
    const auto put = [&](uint32_t code) {
        bits = bits << width | code;
        for (pending += static_cast<int>(width); pending >= 8; pending -= 8)
            out.push_back(static_cast<uint8_t>(bits >> (pending - 8)));
    };
    std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
    // A new entry made as the decoder makes it, one code later: the width grows with it.
    const auto made = [&] {
        if (++next == 4094) {
            put(Clear);
            table.clear();
            width = 9;
            next = FirstFree;
        } else if (next == 512 || next == 1024 || next == 2048) {
            ++width;
        }
    };
    put(Clear);
    int64_t string = -1;
    for (const uint8_t byte : data) {
        if (string < 0) {
            string = byte;
            continue;
        }
        const auto key = std::make_pair(static_cast<uint32_t>(string), byte);
        if (const auto found = table.find(key); found != table.end()) {
            string = found->second;
            continue;
        }
        put(static_cast<uint32_t>(string));
        table[key] = next;
        made();
        string = byte;
    }
    if (string >= 0) {
        put(static_cast<uint32_t>(string));
        made();
    }
    put(End);
    if (pending > 0) out.push_back(static_cast<uint8_t>(bits << (8 - pending)));
    return out;
}

} // namespace tiff_files
