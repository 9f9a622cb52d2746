// A reader of Windows metafiles for the tests, written from the format's public description:
// an optional placeable header of 22 bytes (key 9AC6CDD7, bounding box, units per inch,
// checksum), the header of nine words (type, header size 9, version, file size in words, the
// object table's size, the largest record in words, 0), then records of a 32-bit size in words,
// a 16-bit function and parameter words, the last the end record (size 3, function 0). It checks
// every size against the file and the header's totals against what it walked; the objects'
// slots it follows itself (a create takes the lowest free slot, a delete frees it).
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct WmfRecord {
    uint16_t function;
    std::vector<int16_t> parameters;
    bool operator==(const WmfRecord&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const WmfRecord& r) {
    out << "{" << std::hex << "0x" << r.function << std::dec << ":";
    for (const int16_t p : r.parameters) out << " " << p;
    return out << "}";
}

struct WmfWalk {
    std::string error; // empty: the file is sound
    bool placeable = false;
    int left = 0, top = 0, right = 0, bottom = 0, unitsPerInch = 0;
    uint16_t headerType = 0, headerVersion = 0, objectCount = 0;
    uint32_t sizeWords = 0, largestRecord = 0;
    std::vector<WmfRecord> records; // without the end record
    int slotsNeeded = 0;            // the object table's size the records need
};

inline WmfWalk walkWmf(const std::string& file) {
    WmfWalk w;
    auto u16 = [&file](size_t at) {
        return static_cast<uint16_t>(static_cast<uint8_t>(file[at]) |
                                     static_cast<uint8_t>(file[at + 1]) << 8);
    };
    auto u32 = [&](size_t at) { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; };
    size_t at = 0;
    if (file.size() >= 4 && u32(0) == 0x9AC6CDD7u) {
        if (file.size() < 22) return w.error = "short placeable header", w;
        w.placeable = true;
        w.left = static_cast<int16_t>(u16(6));
        w.top = static_cast<int16_t>(u16(8));
        w.right = static_cast<int16_t>(u16(10));
        w.bottom = static_cast<int16_t>(u16(12));
        w.unitsPerInch = u16(14);
        uint16_t sum = 0;
        for (size_t i = 0; i < 20; i += 2) sum ^= u16(i);
        if (sum != u16(20)) return w.error = "placeable header checksum", w;
        at = 22;
    }
    if (file.size() < at + 18) return w.error = "short header", w;
    w.headerType = u16(at);
    if (u16(at + 2) != 9) return w.error = "header size is not 9 words", w;
    w.headerVersion = u16(at + 4);
    w.sizeWords = u32(at + 6);
    w.objectCount = u16(at + 10);
    w.largestRecord = u32(at + 12);
    if (u16(at + 16) != 0) return w.error = "members not 0", w;
    const size_t metafileStart = at;
    at += 18;
    uint32_t largest = 0;
    std::vector<bool> slots;
    bool ended = false;
    while (at < file.size()) {
        if (file.size() - at < 6) return w.error = "record header cut off", w;
        const uint32_t size = u32(at);
        const uint16_t function = u16(at + 4);
        if (size < 3) return w.error = "record of fewer than 3 words", w;
        if ((file.size() - at) / 2 < size) return w.error = "record runs past the file", w;
        largest = std::max(largest, size);
        if (function == 0) {
            if (size != 3) return w.error = "end record not 3 words", w;
            at += 6;
            ended = true;
            break;
        }
        WmfRecord r{function, {}};
        for (uint32_t i = 3; i < size; ++i)
            r.parameters.push_back(static_cast<int16_t>(u16(at + 2 * i)));
        const bool creates = function == 0x02FA || function == 0x02FB || function == 0x02FC;
        if (creates) {
            const auto free = std::find(slots.begin(), slots.end(), false);
            if (free == slots.end())
                slots.push_back(true);
            else
                *free = true;
            w.slotsNeeded = std::max(w.slotsNeeded, static_cast<int>(slots.size()));
        } else if (function == 0x01F0 || function == 0x012D) {
            const int slot = r.parameters.empty() ? -1 : r.parameters[0];
            if (slot < 0 || slot >= static_cast<int>(slots.size()) || !slots[slot])
                return w.error = "selection or deletion of an empty slot", w;
            if (function == 0x01F0) slots[slot] = false;
        }
        w.records.push_back(std::move(r));
        at += 2 * size;
    }
    if (!ended) return w.error = "no end record", w;
    if (at != file.size()) return w.error = "bytes after the end record", w;
    if (w.sizeWords * 2 != file.size() - metafileStart) return w.error = "file size in header", w;
    if (w.largestRecord != largest) return w.error = "largest record in header", w;
    if (w.objectCount != w.slotsNeeded) return w.error = "object count in header", w;
    return w;
}

// The records of one function.
inline std::vector<WmfRecord> recordsOf(const WmfWalk& w, uint16_t function) {
    std::vector<WmfRecord> out;
    for (const WmfRecord& r : w.records)
        if (r.function == function) out.push_back(r);
    return out;
}
