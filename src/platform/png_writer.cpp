// PNG writer: the signature, then the IHDR, IDAT and IEND chunks, each with its length
// and CRC. Rows are filtered with the filter that gives the smallest sum of magnitudes.
#include "platform/png_writer.h"

#include "platform/png_chunks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace win {

namespace {

// Compressed data is split into IDAT chunks of at most this many bytes.
constexpr size_t idatChunkBytes = 1 << 18;

using png::putU32;
using png::writeChunk;

// Width, height, 8 bits per sample, colour type 2 (RGB), deflate, adaptive filtering,
// no interlace.
void writeIhdr(std::vector<uint8_t>& out, const Surface& surface) {
    std::vector<uint8_t> data;
    putU32(data, static_cast<uint32_t>(surface.width));
    putU32(data, static_cast<uint32_t>(surface.height));
    data.insert(data.end(), {8, 2, 0, 0, 0});
    writeChunk(out, "IHDR", data);
}

// Each row as a filter type byte and the filtered RGB bytes.
std::vector<uint8_t> filteredRows(const Surface& surface) {
    const size_t rowBytes = static_cast<size_t>(surface.width) * 3;
    std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes), candidate(rowBytes),
        best(rowBytes);
    std::vector<uint8_t> out;
    out.reserve((rowBytes + 1) * static_cast<size_t>(surface.height));
    for (int y = 0; y < surface.height; ++y) {
        const uint32_t* row = surface.row(y);
        for (int x = 0; x < surface.width; ++x) {
            current[3 * x] = static_cast<uint8_t>(row[x] >> 16);
            current[3 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
            current[3 * x + 2] = static_cast<uint8_t>(row[x]);
        }
        long bestScore = -1;
        uint8_t bestFilter = 0;
        for (uint8_t filter = 0; filter <= 4; ++filter) {
            long score = 0;
            for (size_t i = 0; i < rowBytes; ++i) {
                const int a = i >= 3 ? current[i - 3] : 0, b = previous[i];
                const int c = i >= 3 ? previous[i - 3] : 0;
                candidate[i] = static_cast<uint8_t>(current[i] - png::predictor(filter, a, b, c));
                score += std::abs(static_cast<int8_t>(candidate[i]));
            }
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestFilter = filter;
                best.swap(candidate);
            }
        }
        out.push_back(bestFilter);
        out.insert(out.end(), best.begin(), best.end());
        previous.swap(current);
    }
    return out;
}

// The zlib stream of the filtered rows, in one or more IDAT chunks.
bool writeIdat(std::vector<uint8_t>& out, const Surface& surface) {
    std::vector<uint8_t> packed;
    if (!png::deflateStream(filteredRows(surface), packed)) return false;
    const std::span<const uint8_t> all(packed);
    for (size_t at = 0; at < all.size(); at += idatChunkBytes)
        writeChunk(out, "IDAT", all.subspan(at, std::min(idatChunkBytes, all.size() - at)));
    return true;
}

void writeIend(std::vector<uint8_t>& out) {
    writeChunk(out, "IEND", {});
}

} // namespace

std::vector<uint8_t> encodePng(const Surface& surface) {
    std::vector<uint8_t> out;
    if (surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() != static_cast<size_t>(surface.width) * surface.height)
        return out;
    png::writeSignature(out);
    writeIhdr(out, surface);
    if (!writeIdat(out, surface)) return {};
    writeIend(out);
    return out;
}

bool writePng(const Surface& surface, const std::string& path) {
    const std::vector<uint8_t> bytes = encodePng(surface);
    if (bytes.empty()) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return std::fclose(file.release()) == 0 && written;
}

} // namespace win
