// Files of the file manager in a temporary directory, with the console captured and a stop of
// the program turned into an exception.
#pragma once

#include "common/exit_observer.h"
#include "common/temp_dir.h"
#include "platform/console_lines.h"
#include "platform/sequential_files.h"
#include "support/file_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

struct ProgramStop {
    int status;
};

class FileManager : public ::testing::Test {
protected:
    void SetUp() override {
        exitObserver_.emplace([](int status) { throw ProgramStop{status}; });
    }
    void TearDown() override {
        exitObserver_.reset();
        rtl::closeAllUnits();
    }

    // A descriptor padded to 300 characters: path, "::", the record length, unit and type.
    static std::string descriptor(const std::string& path, int recordLength, int unit, int type) {
        std::string rl = std::to_string(recordLength);
        std::string un = std::to_string(unit);
        std::string text = path + "::" + rl + std::string(5 - rl.size(), ' ') + ":" + un +
                           std::string(2 - un.size(), ' ') + ":" + std::to_string(type) + ":";
        return text + std::string(300 - text.size(), ' ');
    }
    std::string descriptor(const char* name, int recordLength, int unit, int type) const {
        return descriptor(dir.file(name), recordLength, unit, type);
    }

    // A type-2 file: the header (records, values per record), then each record of floats.
    void writeType2(const std::string& name, int records, int values,
                    const std::vector<std::vector<float>>& data) const {
        ASSERT_EQ(
            rtl::openUnit(99, dir.file(name), rtl::OpenStatus::Unknown, rtl::Form::Unformatted),
            rtl::statusOk);
        const std::int16_t header[2] = {static_cast<std::int16_t>(records),
                                        static_cast<std::int16_t>(values)};
        ASSERT_EQ(rtl::writeRecord(99, std::as_bytes(std::span(header))), rtl::statusOk);
        for (const auto& record : data) ASSERT_EQ(rtl::writeValues(99, record), rtl::statusOk);
        ASSERT_EQ(rtl::closeUnit(99), rtl::statusOk);
    }
    // The header values and the data records of a type-2 file.
    struct Type2 {
        int records;
        int values;
        std::vector<std::vector<float>> data;
    };
    Type2 readType2(const std::string& name) const {
        Type2 file{};
        EXPECT_EQ(rtl::openUnit(99, dir.file(name), rtl::OpenStatus::Old, rtl::Form::Unformatted),
                  rtl::statusOk);
        std::int16_t header[2] = {};
        EXPECT_EQ(rtl::readRecord(99, std::as_writable_bytes(std::span(header))), rtl::statusOk);
        file.records = header[0];
        file.values = header[1];
        std::vector<float> values(2000);
        int count = 0;
        while (rtl::readValues(99, values, &count) == rtl::statusOk)
            file.data.emplace_back(values.begin(), values.begin() + count);
        rtl::closeUnit(99);
        return file;
    }

    // The text of a 32-bit word buffer, as FmpRead leaves it.
    static std::string bytesOf(const std::vector<std::int32_t>& dat, std::size_t n) {
        return {reinterpret_cast<const char*>(dat.data()), n};
    }
    static std::vector<std::int32_t> wordsOf(const std::string& text) {
        std::vector<std::int32_t> words((text.size() + 3) / 4, 0x20202020);
        std::memcpy(words.data(), text.data(), text.size());
        return words;
    }

    TempDir dir;
    rtl::ConsoleCapture console;

private:
    std::optional<ExitObserver> exitObserver_;
};
