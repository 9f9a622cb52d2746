// The calculator's batch road over a generated .csv file of many subjects, run through the
// routines that the batch screen calls (the separator scan of the file choice, then the
// batch run). Prints the lines per second of each, the process's peak memory after a file of
// a tenth of the size and after the full one (equal when the run streams), and the run's time
// against a plain read-and-write of the same input bytes. Every output line is checked
// against the single-value computation of the same inputs; a difference fails the program.
//
// Usage: batch_adjusting [data lines (default 1000000)] [comma|dot] [runs]
// With runs given, only the batch run is made, that many times over the full file, and its
// best processor time printed: a command to profile the run alone.
#include "app/batch_adjusting.h"
#include "app/input_file_scan.h"
#include "app/reference_model.h"
#include "app/shared_block.h"
#include "platform/sequential_files.h"
#include "support/number_parsing.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's processor time (user and system), for the run's CPU on a busy machine.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Subjects with an identifier, an ENF value with one decimal, an age (sometimes with a
// decimal), a sex code as people write them, and now and then a missing age.
void generate(const std::string& path, long lines, bool comma) {
    std::ofstream out(path, std::ios::binary);
    out << "Subject;ENF;Age;Sex\r\n";
    const char* sexes[] = {"0", "1", "M", "F", "f", "m"};
    const char point = comma ? ',' : '.';
    uint64_t state = 12345;
    auto next = [&state](uint64_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % n;
    };
    std::string line;
    for (long k = 1; k <= lines; ++k) {
        const uint64_t enf = next(350), age = 18 + next(73);
        line.assign(1, 'P');
        line += std::to_string(k) + ";" + std::to_string(enf / 10) + point +
                std::to_string(enf % 10) + ";";
        if (next(1000) != 0) line += std::to_string(age);
        if (next(4) == 0) line += std::string(1, point) + "5";
        line += ";";
        line += sexes[next(6)];
        line += "\r\n";
        out << line;
    }
}

void setUpBlock(enf::Cbalvetri& b, const std::string& in, const std::string& out) {
    enf::storeModelConstants(b, enf::referenceModelConstants);
    b.ref_age = 18.0f;
    b.ref_sex = 1.0f;
    b.f_in.assign(in);
    b.f_out.assign(out);
    b.file_ok = 1;
    b.col_set = 1;
    b.col_enf = 2;
    b.col_age = 3;
    b.col_sex = 4;
}

// The I/O floor: the input read in the chunks that the run reads it in, and written in the
// blocks that the run writes in. With outputBytes given, the copy writes that many bytes (the
// run's output is longer than its input), spread over the input as it is read, so that the
// floor writes what the run writes; otherwise it writes the input as read.
double plainReadAndWrite(const std::string& in, const std::string& out, uintmax_t outputBytes = 0) {
    const uintmax_t inputBytes = std::filesystem::file_size(in);
    if (outputBytes == 0) outputBytes = inputBytes;
    const Clock::time_point start = Clock::now();
    int from = open(in.c_str(), O_RDONLY);
    int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> chunk(rtl::readChunkBytes), block;
    block.reserve(rtl::writeBlockBytes);
    ssize_t n;
    uintmax_t readSoFar = 0, produced = 0;
    bool failed = false;
    while (!failed && (n = read(from, chunk.data(), chunk.size())) > 0) {
        readSoFar += static_cast<uintmax_t>(n);
        const uintmax_t due = static_cast<uintmax_t>(static_cast<double>(outputBytes) *
                                                     static_cast<double>(readSoFar) /
                                                     static_cast<double>(inputBytes));
        for (size_t done = 0; produced < due;) {
            const size_t part = static_cast<size_t>(
                std::min<uintmax_t>({static_cast<uintmax_t>(n) - done,
                                     rtl::writeBlockBytes - block.size(), due - produced}));
            block.insert(block.end(), chunk.data() + done, chunk.data() + done + part);
            produced += part;
            done = (done + part) % static_cast<size_t>(n);
            if (block.size() < rtl::writeBlockBytes) continue;
            failed = write(to, block.data(), block.size()) != static_cast<ssize_t>(block.size());
            block.clear();
        }
    }
    if (!block.empty()) failed = write(to, block.data(), block.size()) < 0;
    if (failed) std::cerr << "the plain copy failed\n";
    close(from);
    close(to);
    return secondsSince(start);
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ';')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// The seven fields as the single-value computation makes them from the same texts: the
// number read with ',' as the point, the model, the one-decimal texts.
std::string singleValueFields(const std::vector<std::string>& f, bool comma) {
    if (f[2].empty() || f[3].empty()) return ";;;;;;;";
    kalvot::FixedField<20> enfText(f[1]), ageText(f[2]);
    enfText.text().replace(',', '.');
    ageText.text().replace(',', '.');
    float o_enf = 0, age = 0;
    enf::ascreal(enfText, o_enf);
    enf::ascreal(ageText, age);
    const float sex = f[3] == "1" || f[3] == "F" || f[3] == "f" ? 1.0f : 0.0f;
    const enf::ModelResults r =
        enf::computeReferenceModel(enf::referenceModelConstants, {o_enf, age, sex, 18.0f, 1.0f});
    std::string fields;
    const std::pair<float, bool> values[] = {
        {r.a_enf, false},     {r.threshold, false},          {r.low, true},
        {r.hi, true},         {r.referenceThreshold, false}, {r.referenceLow, true},
        {r.referenceHi, true}};
    for (const auto& [value, leftAdjusted] : values) {
        kalvot::FixedField<6> text;
        enf::editOneDecimal(value, text);
        if (leftAdjusted) text.text().leftAdjust();
        if (comma) text.text().replace('.', ',');
        fields += ';';
        fields += text.trimmed();
    }
    return fields;
}

long mismatches(const std::string& in, const std::string& out, bool comma) {
    std::ifstream input(in, std::ios::binary), output(out, std::ios::binary);
    std::string a, b;
    long lineNumber = 0, wrong = 0;
    while (std::getline(input, a)) {
        ++lineNumber;
        if (!a.empty() && a.back() == '\r') a.pop_back();
        std::string expected = lineNumber == 1
                                   ? a + ";ENF_adjusted;Norm_treshold(obs);CI95%_low_(obs);"
                                         "CI95%_high_(obs);Norm_treshold(adjusted);CI95%_low_(adj);"
                                         "CI95%_high_(adj)"
                                   : a + singleValueFields(split(a), comma);
        if (!std::getline(output, b) || b != expected + "\r") {
            if (wrong++ == 0)
                std::cerr << "line " << lineNumber << ": \"" << b << "\" instead of \"" << expected
                          << "\"\n";
        }
    }
    if (std::getline(output, b)) ++wrong;
    return wrong;
}

struct Figures {
    double scanSeconds, runSeconds, runCpuSeconds, plainSeconds, sizedSeconds, peak;
    uintmax_t inputBytes, outputBytes;
    long wrong;
};

Figures measure(const std::filesystem::path& dir, long lines, bool comma) {
    const std::string in = (dir / "subjects.csv").string();
    const std::string out = (dir / "subjects_ADJUSTED.csv").string();
    generate(in, lines, comma);
    enf::Cbalvetri& b = enf::cbalvetri;
    setUpBlock(b, in, out);

    double scanSeconds = 1e30, runSeconds = 1e30, runCpuSeconds = 1e30, plainSeconds = 1e30,
           sizedSeconds = 1e30;
    for (int k = 0; k < 3; ++k) {
        b.comma_def = 2;
        b.comma_in_change = 0;
        Clock::time_point start = Clock::now();
        const enf::ScanOutcome scan = enf::scanInputFile(b);
        scanSeconds = std::min(scanSeconds, secondsSince(start));
        start = Clock::now();
        const double cpuStart = cpuSeconds();
        const enf::RunOutcome run = enf::adjustFile(b);
        runCpuSeconds = std::min(runCpuSeconds, cpuSeconds() - cpuStart);
        runSeconds = std::min(runSeconds, secondsSince(start));
        if (scan.stop != enf::ScanStop::Scanned || run.stop != enf::RunStop::Completed) {
            std::cerr << "the run did not complete\n";
            std::exit(1);
        }
        const std::string copy = (dir / "copy.csv").string();
        plainSeconds = std::min(plainSeconds, plainReadAndWrite(in, copy));
        sizedSeconds =
            std::min(sizedSeconds, plainReadAndWrite(in, copy, std::filesystem::file_size(out)));
    }
    const double peak = peakMiB();
    return {scanSeconds,
            runSeconds,
            runCpuSeconds,
            plainSeconds,
            sizedSeconds,
            peak,
            std::filesystem::file_size(in),
            std::filesystem::file_size(out),
            mismatches(in, out, comma)};
}

} // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    const bool comma = argc > 2 && std::string(argv[2]) == "comma";
    const int runs = argc > 3 ? std::atoi(argv[3]) : 0;
    std::string pattern = (std::filesystem::temp_directory_path() / "kalvot-bench-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(pattern.data());
    if (runs > 0) {
        const std::string in = (dir / "subjects.csv").string();
        generate(in, lines, comma);
        setUpBlock(enf::cbalvetri, in, (dir / "subjects_ADJUSTED.csv").string());
        enf::cbalvetri.comma_def = comma ? 1 : 0;
        double best = 1e30;
        for (int k = 0; k < runs; ++k) {
            const double cpuStart = cpuSeconds();
            if (enf::adjustFile(enf::cbalvetri).stop != enf::RunStop::Completed) return 1;
            best = std::min(best, cpuSeconds() - cpuStart);
        }
        std::printf("run cpu %.3f s (best of %d)\n", best, runs);
        std::filesystem::remove_all(dir);
        return 0;
    }

    // "plain s" copies the input as read (the ratio of the issue); "sized s" reads the input
    // and writes as many bytes as the run wrote.
    std::printf("%10s %14s %14s %9s %9s %9s %7s %9s %7s %9s %10s %9s\n", "lines", "scan lines/s",
                "run lines/s", "run s", "run cpu", "plain s", "ratio", "sized s", "ratio", "out/in",
                "peak MiB", "mismatch");
    long wrong = 0;
    for (long n : {lines / 10, lines}) {
        const Figures f = measure(dir, n, comma);
        std::printf("%10ld %14.0f %14.0f %9.3f %9.3f %9.3f %7.1f %9.3f %7.1f %9.2f %10.1f %9ld\n",
                    n, n / f.scanSeconds, n / f.runSeconds, f.runSeconds, f.runCpuSeconds,
                    f.plainSeconds, f.runSeconds / f.plainSeconds, f.sizedSeconds,
                    f.runSeconds / f.sizedSeconds,
                    static_cast<double>(f.outputBytes) / static_cast<double>(f.inputBytes), f.peak,
                    f.wrong);
        wrong += f.wrong;
    }
    std::filesystem::remove_all(dir);
    return wrong == 0 ? 0 : 1;
}
