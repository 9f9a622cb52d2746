/*
 * Exercises reading and writing files through numbered units: a unit is opened on a name, its
 * lines or records are read, written and stepped over, and closing it keeps or deletes the file.
 * Each operation answers with one int, which is statusOk, a named status or an errno value. The
 * units and the injected faults (full disk, refused writing, failed allocation) outlive a single
 * call, so the fixture closes and clears them after each test. Most tests prepare a file's bytes
 * directly in a temporary folder, run the unit operations, then compare the raw bytes left behind,
 * which shows line ends and cuts that a read through the unit would hide.
 */
#include "platform/sequential_files.h"

#include "common/latin1_text.h"
#include "common/temp_dir.h"
#include "platform/allocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace rtl;

namespace {

// Units 11 and 12 are used again and again by these tests, so a unit or fault left over from one
// test would upset the next.
class SequentialFiles : public ::testing::Test {
protected:
    // This runs after a failed ASSERT too, which is why the tests may return early with units
    // open. It also comes before dir is destroyed, so no unit still holds a file in the folder by
    // then.
    void TearDown() override {
        closeAllUnits();
        clearFileFaults();
        clearAllocationFault();
    }

    // Every line of a formatted file, read until the end.
    std::vector<std::string> readAll(const std::string& name) {
        // Unit 11 has to be free when this is called, and it is free again afterwards.
        EXPECT_EQ(openUnit(11, dir.file(name), OpenStatus::Old), statusOk);
        std::vector<std::string> lines;
        std::string line;
        int status;
        while ((status = readLine(11, line)) == statusOk) lines.push_back(line);
        // The loop stops at whatever is not statusOk, so this check tells a true end from a read
        // error that would otherwise look like a short file.
        EXPECT_EQ(status, statusEndOfFile);
        EXPECT_EQ(closeUnit(11), statusOk);
        return lines;
    }

    // Each test gets its own folder, which lets the tests use the same file names and count what
    // is left.
    TempDir dir;
};

using Lines = std::vector<std::string>;

TEST_F(SequentialFiles, OpenStatuses) {
    dir.write("there.txt", "x\n");
    std::filesystem::create_directory(dir.path() / "sub");
    struct Case {
        const char* name;
        OpenStatus status;
        int expected;
    } cases[] = {
        {"missing.txt", OpenStatus::Old, statusFileNotFound},
        {"nodir/missing.txt", OpenStatus::Old, statusPathNotFound},
        {"nodir/new.txt", OpenStatus::New, statusPathNotFound},
        {"nodir/new.txt", OpenStatus::Unknown, statusPathNotFound},
        {"there.txt/inside", OpenStatus::Old, statusPathNotFound}, // a file used as directory
        {"there.txt", OpenStatus::New, statusFileExists},
        {"there.txt", OpenStatus::Old, statusOk},
        {"there.txt", OpenStatus::Unknown, statusOk},
        {"sub/created.txt", OpenStatus::New, statusOk},
        {"created.txt", OpenStatus::Unknown, statusOk},
        {"sub", OpenStatus::Old, EISDIR},
    };
    // The table mixes named statuses with a plain errno value (EISDIR for a folder). A missing
    // file and a missing folder on the way to it are told apart, and New does not create the
    // folder.
    for (const Case& c : cases) {
        EXPECT_EQ(openUnit(11, dir.file(c.name), c.status), c.expected) << c.name;
        // A refused open has to leave the number free, or the next case could not use it.
        EXPECT_EQ(isConnected(11), c.expected == statusOk) << c.name;
        // After a refused open there is nothing to close, and closing is then harmless.
        closeUnit(11);
    }
    EXPECT_TRUE(dir.exists("sub/created.txt"));
    EXPECT_EQ(dir.read("there.txt"), "x\n"); // opening alone changes nothing
}

TEST_F(SequentialFiles, RelativeNamesAndTrailingBlanks) {
    // With true the folder serves relative names: a.txt, opened without a path below, is found in
    // it.
    TempDir here(true);
    EXPECT_EQ(openUnit(11, "missing.txt", OpenStatus::Old), statusFileNotFound);
    // The trailing blanks are not part of the file's name, as the read of a.txt below shows.
    EXPECT_EQ(openUnit(11, "a.txt   ", OpenStatus::New), statusOk);
    EXPECT_EQ(writeLine(11, "one"), statusOk);
    EXPECT_EQ(closeUnit(11), statusOk);
    EXPECT_EQ(here.read("a.txt"), "one\r\n");
}

// Names are the program's Latin-1 texts, escapes included (platform/file_names.h): each one
// reaches the file that the system holds under its UTF-8 name, or under bytes of another code
// page, to read, create, replace, find and delete it.
TEST_F(SequentialFiles, NamesOutsideAsciiReachTheirFiles) {
    // The two spellings are kept side by side because the test goes to the file both ways: through
    // the units by text, and directly in the folder by system. A name converted wrongly would
    // reach another file.
    const struct {
        const char* what;
        std::string text;   // as the program names the file
        std::string system; // the file system's name
    } names[] = {
        {"accented", latin1("dati_età.csv"), "dati_età.csv"},
        {"Cyrillic", latin1("¤0434¤0430.csv"), "да.csv"},
        {"Latin-1 bytes", latin1("caf¤DCE9.csv"), "caf\xE9.csv"},
    };
    // Each name passes through reading, replacing, finding, deleting and creating in turn. The
    // steps build on each other: New succeeds only if the deletion before it reached the same
    // file.
    for (const auto& n : names) {
        const std::string name = dir.file(n.text);
        dir.write(n.system, "old\n");
        EXPECT_EQ(readAll(n.text), Lines{"old"}) << n.what;
        ASSERT_EQ(openUnit(11, name, OpenStatus::Replace), statusOk) << n.what;
        EXPECT_EQ(writeLine(11, "new"), statusOk);
        EXPECT_EQ(closeUnit(11), statusOk);
        EXPECT_EQ(dir.read(n.system), "new\r\n") << n.what;
        // Blanks after the name are ignored by an inquiry as they are by an open.
        const FileInquiry file = inquireFile(name + "  ");
        EXPECT_TRUE(file.exists) << n.what;
        ASSERT_EQ(openUnit(11, name, OpenStatus::Old), statusOk);
        // The inquiry names the unit that holds the file, so it has to be made before the close.
        EXPECT_EQ(inquireFile(name).unit, 11) << n.what;
        EXPECT_EQ(closeUnit(11, CloseStatus::Delete), statusOk);
        EXPECT_FALSE(dir.exists(n.system)) << n.what;
        EXPECT_EQ(openUnit(11, name, OpenStatus::New), statusOk) << n.what;
        EXPECT_EQ(closeUnit(11), statusOk);
        EXPECT_TRUE(dir.exists(n.system)) << n.what;
    }
    // One file per name remains. A fourth entry would mean that some step had created a file under
    // another spelling.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// A CR ends a line whether or not an LF follows, and CR LF is one end, not two. So c CR CR LF is
// the line c, ended by the first CR, and then an empty line. A TAB fills with blanks to the next
// multiple of 8, counted from the start of its line: after 7 characters it is one blank, after 8
// it is eight, after 10 it is six. The end of the file closes a last line but adds no empty one.
TEST_F(SequentialFiles, ReadingFollowsTheTextConventions) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"empty", "", {}},
        {"one empty line", "\n", {""}},
        // Old spreadsheet files end their lines with a CR alone.
        {"CR alone ends a line", "a\r\nb\rc\r\r\n", {"a", "b", "c", ""}},
        {"lines of CR only",
         "ENF;Age;Sex\r10;40;0\r11;50;1\r",
         {"ENF;Age;Sex", "10;40;0", "11;50;1"}},
        {"last line without LF", "a\nlast", {"a", "last"}},
        {"last line of a CR", "a\n\r", {"a", ""}},
        {"LF CR", "a\n\rb", {"a", "", "b"}},
        {"TAB to multiples of 8",
         "a\tb\n\t\n12345678\tX\n1234567\tX\nab\r\tc",
         {"a       b", "        ", "12345678        X", "1234567 X", "ab", "        c"}},
        {"blanks kept", "  a  \n", {"  a  "}},
        {"CR and TAB far into the line",
         "0123456789abcdef\rX\r\n0123456789\tY\n",
         {"0123456789abcdef", "X", "0123456789      Y"}},
    };
    for (const Case& c : cases) {
        // The same name is written again for each case, which works because readAll closes its
        // unit.
        dir.write("in.txt", c.bytes);
        EXPECT_EQ(readAll("in.txt"), c.lines) << c.name;
    }
}

TEST_F(SequentialFiles, LinesOfAnyLength) {
    // The length is far beyond one chunk of the read buffer, and the single y shows a piece that
    // was lost, doubled or shifted. The second copy has no line end.
    std::string longLine(200000, 'x');
    longLine[123456] = 'y';
    dir.write("long.txt", longLine + "\n" + longLine);
    EXPECT_EQ(readAll("long.txt"), (Lines{longLine, longLine}));
}

// A bounded read keeps at most its number of characters of a line, TAB blanks counted, and
// passes over the rest to the line's end, wherever that lies in the file.
TEST_F(SequentialFiles, ReadingAtMostSomeCharacters) {
    // What one bounded read should give: the kept characters, and whether the line had more of
    // them.
    struct Read {
        std::string line;
        bool longer;
    };
    // With a limit of 8, ab and a TAB fill it exactly and the line is not longer; the c after the
    // TAB makes it longer. A limit of 0 still tells a line with text from an empty one. In the
    // case of the split line end, the CR is byte 65536 and the LF the byte after it, so a reader
    // that forgot the CR would report an extra empty line.
    struct Case {
        const char* name;
        std::string bytes;
        size_t most;
        std::vector<Read> reads;
    } cases[] = {
        {"fits", "abcd\nabcde\n", 4, {{"abcd", false}, {"abcd", true}}},
        {"TAB to the limit",
         "ab\t\nab\tc\n\t\t\tx",
         8,
         {{"ab      ", false}, {"ab      ", true}, {"        ", true}}},
        {"nothing kept", "a\n\n", 0, {{"", true}, {"", false}}},
        {"long line over chunks, ended by CR",
         std::string(200000, 'x') + "\ry\r\n",
         5,
         {{"xxxxx", true}, {"y", false}}},
        // CR LF split over two chunks of the read buffer stays one line end.
        {"CR LF across chunks",
         std::string(65535, 'x') + "\r\nz",
         3,
         {{"xxx", true}, {"z", false}}},
        {"no line end", std::string(300000, '\t'), 4096, {{std::string(4096, ' '), true}}},
    };
    for (const Case& c : cases) {
        dir.write("in.txt", c.bytes);
        ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
        for (const Read& r : c.reads) {
            std::string line = "before";
            // The flag starts as the opposite of what is expected, so a read that left it alone
            // would fail.
            bool longer = !r.longer;
            EXPECT_EQ(readLine(11, line, c.most, longer), statusOk) << c.name;
            EXPECT_EQ(line, r.line) << c.name;
            EXPECT_EQ(longer, r.longer) << c.name;
            // The string may not grow with the line: for a limit of 5 the bound is 30 characters,
            // although the line has 200,000. The 15 allows for what a string holds without memory
            // of its own.
            EXPECT_LE(line.capacity(), std::max<size_t>(c.most, 15) * 2) << c.name;
        }
        std::string line;
        bool longer = false;
        // The end follows at once, which shows that the dropped part of the last line was passed
        // over and does not come back as a line.
        EXPECT_EQ(readLine(11, line, c.most, longer), statusEndOfFile) << c.name;
        // The same reads into characters of the caller's, whose rest stays as it was.
        ASSERT_EQ(rewindUnit(11), statusOk);
        for (const Read& r : c.reads) {
            // Two characters more than the span covers are there to catch a write past its end.
            std::string chars(c.most + 2, '#');
            // A value that none of the cases expects, so the call has to set the length.
            size_t length = 99;
            longer = !r.longer;
            EXPECT_EQ(readLine(11, std::span(chars.data(), c.most), length, longer), statusOk)
                << c.name;
            // Beyond the characters read, all of the buffer is still '#': no padding with blanks
            // and no terminating NUL.
            EXPECT_EQ(chars, r.line + std::string(c.most + 2 - r.line.size(), '#')) << c.name;
            EXPECT_EQ(length, r.line.size()) << c.name;
            EXPECT_EQ(longer, r.longer) << c.name;
        }
        EXPECT_EQ(closeUnit(11), statusOk);
    }
}

// Lines read a block at a time are the lines that readLine reads, wherever their ends, TABs
// and lengths fall against the blocks.
TEST_F(SequentialFiles, LinesReadInBlocksAreTheLinesReadOneByOne) {
    // Lines of every kind at random, so that each kind meets the blocks' ends somewhere.
    std::string random;
    // A fixed start makes the random file the same on each run.
    uint64_t state = 7;
    // The high bits are used because the low bits of a generator modulo a power of two repeat
    // after short periods. The result is below n, which must not be 0.
    auto next = [&state](uint64_t n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<size_t>((state >> 33) % n);
    };
    // The last two each make two line ends: CR then CR LF, and LF then CR. So one entry may add an
    // empty line.
    const std::string ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\r"};
    while (random.size() < 3 * lineBlockBytes) {
        // About a quarter of the lines may have up to 5999 characters, some beyond the limit of
        // 4096; the others have at most 39, so that many line ends fall within a block.
        std::string line(next(4) == 0 ? next(6000) : next(40), 'a');
        // Index 5 is the NUL written in the literal, so a NUL occurs as an ordinary character of a
        // line.
        for (char& c : line) c = "ab;\t \0"[next(6)];
        random += line + ends[next(5)];
    }
    // Sizes built from lineBlockBytes put the interesting byte on the edge: with one x less than a
    // block, the CR is the block's last byte, and whether an LF follows is known only from the
    // next block.
    struct Case {
        const char* name;
        std::string bytes;
        size_t most;
    } cases[] = {
        {"empty", "", 10},
        {"no final line end", "a\nb", 10},
        {"only line ends", "\r\n\n\r\r\n", 10},
        {"TABs and longer lines", "ab\tc\n\t\t\tx\nabcdefghijk\r\n", 8},
        {"NUL bytes", std::string("a\0b\n\0\r\n", 7), 10},
        {"CR ending the first block", std::string(lineBlockBytes - 1, 'x') + "\r\ny\n", 4096},
        {"CR alone ending the first block", std::string(lineBlockBytes - 1, 'x') + "\ry", 4096},
        {"line filling blocks", std::string(3 * lineBlockBytes + 5, 'x') + "\r\nz", 4096},
        {"TAB line filling blocks", std::string(lineBlockBytes + 5, '\t') + "\ry", 4096},
        {"CR at the end of a full block",
         std::string(lineBlockBytes - 1, 'x') + "\r" + std::string(10, 'y'), 4096},
        {"random lines", random, 4096},
        {"random lines, few kept", random, 3},
    };
    for (const Case& c : cases) {
        dir.write("in.txt", c.bytes);
        // A second copy is needed because a file can be open on one unit at a time, and the two
        // readers advance side by side.
        dir.write("same.txt", c.bytes);
        ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
        ASSERT_EQ(openUnit(12, dir.file("same.txt"), OpenStatus::Old), statusOk);
        // One object serves the whole file, from the first line to the end.
        LineBlocks blocks;
        int lines = 0;
        for (;;) {
            std::string expected;
            // Both flags are set anew for each line, so a value from the line before cannot hide
            // one that was not set.
            bool expectedLonger = false, longer = false;
            std::string_view line;
            const int expectedStatus = readLine(11, expected, c.most, expectedLonger);
            // The statuses are compared before the loop ends, so both readers have to reach the
            // end of the file at the same line.
            ASSERT_EQ(blocks.next(12, c.most, line, longer), expectedStatus)
                << c.name << " line " << lines;
            if (expectedStatus != statusOk) break;
            ASSERT_EQ(line, expected) << c.name << " line " << lines;
            ASSERT_EQ(longer, expectedLonger) << c.name << " line " << lines;
            ++lines;
        }
        EXPECT_EQ(closeUnit(11), statusOk);
        EXPECT_EQ(closeUnit(12), statusOk);
    }
    // A block that cannot be had fails as any read does.
    dir.write("in.txt", "a\n");
    ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
    // The fault hits one allocation and is then spent: the first read fails, the second works.
    failAllocation();
    LineBlocks blocks;
    std::string_view line;
    bool longer = false;
    EXPECT_EQ(blocks.next(11, 10, line, longer), ENOMEM);
    // The failed read used up nothing of the file, so the line is still there.
    EXPECT_EQ(blocks.next(11, 10, line, longer), statusOk);
    EXPECT_EQ(line, "a");
}

TEST_F(SequentialFiles, ReadingKCharacters) {
    dir.write("in.txt", "abcdef\nab\nnext\n");
    ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
    std::array<char, 3> three{};
    // Three of six characters are taken and the next read starts at the following line, not at d.
    EXPECT_EQ(readChars(11, three), statusOk); // the rest of the line is skipped
    EXPECT_EQ(std::string(three.data(), 3), "abc");
    std::array<char, 4> four{'.', '.', '.', '.'};
    // The line has two characters for four places. The two are stored, the other places keep their
    // dots, and the status says that the line was too short.
    EXPECT_EQ(readChars(11, four), statusShortRecord); // the file is left after that line
    EXPECT_EQ(std::string(four.data(), 4), "ab..");
    std::string line;
    EXPECT_EQ(readLine(11, line), statusOk);
    EXPECT_EQ(line, "next");
    EXPECT_EQ(readChars(11, three), statusEndOfFile);
}

TEST_F(SequentialFiles, ReadingNoCharactersSkipsTheLine) {
    // Found by fuzzing: an empty destination has no storage at all.
    dir.write("in.txt", std::string("\0\0abcd\x04\x03no *\xe5nd\nnext", 20));
    ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
    // A default span has a null pointer and no length. Asking for nothing is fully met, so the
    // status is statusOk and not a short record, and the line is passed over as in any other read.
    EXPECT_EQ(readChars(11, std::span<char>()), statusOk);
    std::string line;
    EXPECT_EQ(readLine(11, line), statusOk);
    EXPECT_EQ(line, "next");
}

// Meeting the end of the file counts as a step of its own: after statusEndOfFile the first step
// back returns to just before the end, and a second is needed to reach the last line.
TEST_F(SequentialFiles, BackspaceAndRewind) {
    dir.write("in.txt", "1\n2\n3\n");
    ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
    std::string line;
    EXPECT_EQ(backspaceUnit(11), statusOk); // at the start: nothing to step over
    readLine(11, line);
    readLine(11, line);
    EXPECT_EQ(backspaceUnit(11), statusOk);
    EXPECT_EQ(readLine(11, line), statusOk);
    EXPECT_EQ(line, "2");
    readLine(11, line);
    EXPECT_EQ(readLine(11, line), statusEndOfFile);
    EXPECT_EQ(backspaceUnit(11), statusOk); // back before the end of the file
    EXPECT_EQ(readLine(11, line), statusEndOfFile);
    backspaceUnit(11);
    backspaceUnit(11);
    EXPECT_EQ(readLine(11, line), statusOk);
    EXPECT_EQ(line, "3");
    EXPECT_EQ(rewindUnit(11), statusOk);
    EXPECT_EQ(readLine(11, line), statusOk);
    EXPECT_EQ(line, "1");
}

// Stepping back over lines ended by CR alone, CR LF and LF, and over empty lines between.
TEST_F(SequentialFiles, BackspaceOverEveryLineEnd) {
    // Going backwards, CR LF has to count as one end but LF CR and CR CR LF as two. After c come
    // two empty lines, one ended by the CR and one by the CR LF.
    dir.write("in.txt", "a\rbb\r\nc\n\r\r\nd");
    const Lines lines{"a", "bb", "c", "", "", "d"};
    // The forward reading is checked first, so a failure further down points to the stepping back.
    ASSERT_EQ(readAll("in.txt"), lines);
    ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
    std::string line;
    // Each round reads line k, steps back over it and the line before, and reads both again. That
    // leaves the unit just after line k, where the next round begins. The first line has none
    // before it, hence the shorter path for k = 0.
    for (size_t k = 0; k < lines.size(); ++k) {
        ASSERT_EQ(readLine(11, line), statusOk);
        // Back over the line just read and the one before it, then both again.
        if (k > 0) {
            ASSERT_EQ(backspaceUnit(11), statusOk);
        }
        ASSERT_EQ(backspaceUnit(11), statusOk);
        if (k > 0) {
            ASSERT_EQ(readLine(11, line), statusOk);
            EXPECT_EQ(line, lines[k - 1]) << k;
        }
        ASSERT_EQ(readLine(11, line), statusOk);
        EXPECT_EQ(line, lines[k]) << k;
    }
    EXPECT_EQ(readLine(11, line), statusEndOfFile);
}

TEST_F(SequentialFiles, WritingEndsLinesWithCrLfAndReplaces) {
    dir.write("out.txt", "a much longer earlier content\nwith two lines\n");
    // Opening an existing file as Unknown keeps its content; the first write, made at the start,
    // cuts it off.
    ASSERT_EQ(openUnit(12, dir.file("out.txt"), OpenStatus::Unknown), statusOk);
    EXPECT_EQ(writeLine(12, "a;b  "), statusOk);
    EXPECT_EQ(writeLine(12, ""), statusOk);
    std::string line;
    EXPECT_EQ(readLine(12, line), statusEndOfFile); // a write ends the file
    EXPECT_EQ(closeUnit(12), statusOk);
    // The blanks at the end of the text are kept, and nothing of the longer earlier content
    // remains.
    EXPECT_EQ(dir.read("out.txt"), "a;b  \r\n\r\n");
    EXPECT_EQ(readAll("out.txt"), (Lines{"a;b  ", ""}));
}

TEST_F(SequentialFiles, WriteAfterReadingCutsTheRest) {
    dir.write("f.txt", "1\n2\n3\n");
    ASSERT_EQ(openUnit(11, dir.file("f.txt"), OpenStatus::Old), statusOk);
    std::string line;
    readLine(11, line);
    // The write goes where the reading stopped, after the two bytes of the first line, and the
    // file ends with it. The first line keeps its own LF, since only new lines get CR LF.
    EXPECT_EQ(writeLine(11, "x"), statusOk);
    closeUnit(11);
    EXPECT_EQ(dir.read("f.txt"), "1\nx\r\n");
}

TEST_F(SequentialFiles, WriteFailureIsReported) {
    // The device takes an open but answers each write with "no space", a real failure without an
    // injected fault.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(openUnit(11, "/dev/full", OpenStatus::Unknown), statusOk);
    // Without writing behind, the line is sent at once, so its own call reports the failure.
    EXPECT_EQ(writeLine(11, "lost"), ENOSPC);
}

// Stepping back finds the record before in the file itself: across the read buffer's chunks,
// over a last line without LF, and over lines just written.
TEST_F(SequentialFiles, BackspaceFindsTheRecordBefore) {
    // A line longer than 65536 bytes makes the search for its start go back over more than one
    // chunk.
    const std::string longLine(70000, 'x');
    dir.write("in.txt", "1\n" + longLine + "\n3");
    ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
    std::string line;
    // The third line has no line end, and it still counts as a record: two steps back lead to the
    // start of the long line.
    for (int k = 0; k < 3; ++k) readLine(11, line);
    EXPECT_EQ(backspaceUnit(11), statusOk);
    EXPECT_EQ(backspaceUnit(11), statusOk);
    EXPECT_EQ(readLine(11, line), statusOk);
    EXPECT_EQ(line, longLine);
    // This write replaces the 3, and the step back then has to find a line written a moment ago.
    EXPECT_EQ(writeLine(11, "w"), statusOk);
    EXPECT_EQ(backspaceUnit(11), statusOk);
    EXPECT_EQ(readLine(11, line), statusOk);
    EXPECT_EQ(line, "w");
    closeUnit(11);
    EXPECT_EQ(dir.read("in.txt"), "1\n" + longLine + "\nw\r\n");
}

TEST_F(SequentialFiles, WriteBehindSendsBlocks) {
    dir.write("out.txt", "an earlier, longer content\n");
    ASSERT_EQ(openUnit(12, dir.file("out.txt"), OpenStatus::Unknown), statusOk);
    // From here lines may wait in memory, so the file shows them only after a flush, a full block
    // or another operation on the unit.
    EXPECT_EQ(setWriteBehind(12, true), statusOk);
    EXPECT_EQ(writeLine(12, "a"), statusOk);
    EXPECT_EQ(writeLine(12, "b"), statusOk);
    // The cut at the first write is not put off, though the lines are: the earlier content has
    // gone and a and b are still held.
    EXPECT_EQ(dir.read("out.txt"), ""); // the file ends where the first line goes
    EXPECT_EQ(flushUnit(12), statusOk);
    EXPECT_EQ(dir.read("out.txt"), "a\r\nb\r\n");
    const std::string block(70000, 'x');
    EXPECT_EQ(writeLine(12, block), statusOk); // a full block goes at once
    // Six bytes are the lines a and b with their ends, two are the end of the block's own line.
    EXPECT_EQ(dir.read("out.txt").size(), 6 + block.size() + 2);
    EXPECT_EQ(writeLine(12, "c"), statusOk);
    // The c is still pending here. If the rewind did not send it first, it would be missing from
    // the file at the end or land in the wrong place.
    EXPECT_EQ(rewindUnit(12), statusOk); // other operations send what is pending
    std::string line;
    for (const char* expected : {"a", "b"}) {
        EXPECT_EQ(readLine(12, line), statusOk);
        EXPECT_EQ(line, expected);
    }
    EXPECT_EQ(closeUnit(12), statusOk);
    EXPECT_EQ(dir.read("out.txt"), "a\r\nb\r\n" + block + "\r\nc\r\n");
}

// Lines gathered by the caller reach the file as if written one by one, with or without
// writing behind, between lines written singly.
TEST_F(SequentialFiles, LinesWrittenAtOnceReadBackOneByOne) {
    // The second round writes over the file of the first, so its lines have to replace those
    // already there.
    for (bool behind : {false, true}) {
        ASSERT_EQ(openUnit(11, dir.file("out.txt"), OpenStatus::Unknown), statusOk);
        setWriteBehind(11, behind);
        EXPECT_EQ(writeLine(11, "first"), statusOk);
        // An empty text is no lines at all, unlike an empty line given to writeLine.
        EXPECT_EQ(writeLines(11, ""), statusOk);
        // The text carries its own CR LF ends, the last line's included; the two ends in a row
        // make an empty line between b;2 and last.
        EXPECT_EQ(writeLines(11, "a;1\r\nb;2\r\n\r\n"), statusOk);
        EXPECT_EQ(writeLine(11, "last"), statusOk);
        EXPECT_EQ(closeUnit(11), statusOk);
        EXPECT_EQ(readAll("out.txt"), (Lines{"first", "a;1", "b;2", "", "last"})) << behind;
    }
    // The unit was closed by readAll, so there is nowhere to write.
    EXPECT_EQ(writeLines(11, "x\r\n"), statusNotConnected);
}

TEST_F(SequentialFiles, WriteBehindFailureIsReportedWhenSent) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    struct Case {
        // The ways in which held lines are sent. A lambda that captures nothing converts to a
        // plain function pointer, so the unit number is written into each.
        const char* name;
        int (*send)();
    } cases[] = {
        {"flush", [] { return flushUnit(11); }},
        {"close", [] { return closeUnit(11); }},
        {"full block", [] { return writeLine(11, std::string(70000, 'x')); }},
        {"lines of a block", [] { return writeLines(11, std::string(70000, 'x') + "\r\n"); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(openUnit(11, "/dev/full", OpenStatus::Unknown), statusOk);
        EXPECT_EQ(setWriteBehind(11, true), statusOk);
        // The line is only held in memory, so this succeeds although the device can take nothing;
        // the failure belongs to the call that sends it.
        EXPECT_EQ(writeLine(11, "held"), statusOk) << c.name;
        EXPECT_EQ(c.send(), ENOSPC) << c.name;
        // Whatever the failed call left open is closed, so the next case can use the number.
        closeUnit(11);
    }
}

// A disk that fills up after n bytes: the file holds exactly the bytes that fitted, each
// later write fails, with or without writing behind.
TEST_F(SequentialFiles, WritesFailOnceTheDiskIsFull) {
    for (bool behind : {false, true})
        for (long long n : {0, 3, 4, 5, 11}) {
            SCOPED_TRACE(std::to_string(n) + (behind ? " behind" : ""));
            ASSERT_EQ(openUnit(11, dir.file("out.txt"), OpenStatus::Unknown), statusOk);
            setWriteBehind(11, behind);
            // The limit is set after the open, so it applies to the lines alone.
            failWritesAfter(n);
            int status = statusOk;
            // Writing stops at the first failure, whose status is kept. With n = 4 and no writing
            // behind, ab is written, cd gives ENOSPC and ef is not tried.
            for (const char* line : {"ab", "cd", "ef"})
                if (status == statusOk) status = writeLine(11, line);
            // With writing behind, the lines may all have been accepted, and then the close has to
            // report the failure.
            if (status == statusOk) status = closeUnit(11);
            // If a write failed, the close above was passed over. On a unit already closed this
            // does nothing.
            closeUnit(11);
            EXPECT_EQ(status, n < 12 ? ENOSPC : statusOk);
            // A line may be cut in the middle: the bytes that fitted stay, even a CR without its
            // LF.
            EXPECT_EQ(dir.read("out.txt"), std::string("ab\r\ncd\r\nef\r\n").substr(0, n));
            clearFileFaults();
        }
}

// A file that may only be read is read as any other; writing to it gives the refusal and
// leaves it as it was. A file that cannot be created is refused as it is opened.
TEST_F(SequentialFiles, FilesThatMayOnlyBeRead) {
    dir.write("old.txt", "kept\n");
    // The refusals are injected, because a read-only file system cannot be had with permissions,
    // and a privileged user passes over those.
    for (int error : {EACCES, EROFS}) {
        refuseWriting(dir.file("old.txt"), error);
        refuseWriting(dir.file("new.txt"), error);
        for (OpenStatus status : {OpenStatus::Old, OpenStatus::Unknown}) {
            ASSERT_EQ(openUnit(11, dir.file("old.txt"), status), statusOk);
            std::string line;
            EXPECT_EQ(readLine(11, line), statusOk);
            EXPECT_EQ(line, "kept");
            EXPECT_EQ(writeLine(11, "lost"), error);
            EXPECT_EQ(rewindUnit(11), statusOk);
            // The second attempt, from the start of the file, shows that the refusal lasts and
            // that it does not cut the file.
            EXPECT_EQ(writeLine(11, "lost"), error);
            // The refused lines were reported when they were written and are not pending, so the
            // close succeeds.
            EXPECT_EQ(closeUnit(11), statusOk);
        }
        // That the file exists is reported ahead of the refusal to write.
        EXPECT_EQ(openUnit(11, dir.file("old.txt"), OpenStatus::New), statusFileExists);
        EXPECT_EQ(openUnit(11, dir.file("new.txt"), OpenStatus::Unknown), error);
        EXPECT_EQ(openUnit(11, dir.file("new.txt"), OpenStatus::New), error);
        EXPECT_FALSE(dir.exists("new.txt"));
    }
    EXPECT_EQ(dir.read("old.txt"), "kept\n");
}

// A unit that replaces a file writes beside it: the lines take the file's name only when the
// unit is closed keeping them; closed deleting, the file stays as it was. Either way no other
// file is left in the folder.
TEST_F(SequentialFiles, ReplacingTakesTheNameOnlyAtTheClose) {
    for (CloseStatus close : {CloseStatus::Keep, CloseStatus::Delete})
        for (bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(close == CloseStatus::Keep ? "kept" : "deleted") +
                         (earlier ? ", over an earlier file" : ""));
            // Removing a name that does not exist is no error, so each combination starts from a
            // known state.
            std::filesystem::remove(dir.path() / "out.txt");
            if (earlier) dir.write("out.txt", "earlier\n");
            ASSERT_EQ(openUnit(12, dir.file("out.txt"), OpenStatus::Replace), statusOk);
            EXPECT_EQ(writeLine(12, "a"), statusOk);
            EXPECT_EQ(writeLine(12, "b"), statusOk);
            // The rewind reaches the unit's own new lines, not the earlier file under that name.
            EXPECT_EQ(rewindUnit(12), statusOk);
            std::string line;
            EXPECT_EQ(readLine(12, line), statusOk); // the unit reads what it wrote
            EXPECT_EQ(line, "a");
            // Two lines are written and the name has not changed: absent if it was absent, else
            // still the earlier file.
            EXPECT_EQ(dir.exists("out.txt"), earlier);
            EXPECT_EQ(closeUnit(12, close), statusOk);
            const bool kept = close == CloseStatus::Keep;
            // Only a deleting close without an earlier file leaves nothing under the name.
            EXPECT_EQ(dir.exists("out.txt"), kept || earlier);
            if (kept) {
                EXPECT_EQ(dir.read("out.txt"), "a\r\nb\r\n");
            }
            if (!kept && earlier) {
                EXPECT_EQ(dir.read("out.txt"), "earlier\n");
            }
            // Counting all entries of the folder finds a working file left behind under whatever
            // name it had.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                    std::filesystem::directory_iterator()),
                      dir.exists("out.txt") ? 1 : 0);
        }
}

// A disk that fills up at any byte of a replacing unit's lines: the close reports it, and the
// file of that name stays as it was (or absent), with no other file left.
TEST_F(SequentialFiles, AFailedWriteNeverReplaces) {
    const std::string lines = "ab\r\ncd\r\nef\r\n";
    for (bool behind : {false, true})
        for (long long n = 0; n <= static_cast<long long>(lines.size()); ++n) {
            SCOPED_TRACE(std::to_string(n) + (behind ? " behind" : ""));
            // Even limits have an earlier file and odd ones none, so both outcomes are met without
            // another loop.
            const bool earlier = n % 2 == 0;
            std::filesystem::remove(dir.path() / "out.txt");
            if (earlier) dir.write("out.txt", "earlier\n");
            ASSERT_EQ(openUnit(11, dir.file("out.txt"), OpenStatus::Replace), statusOk);
            setWriteBehind(11, behind);
            failWritesAfter(n);
            // The statuses are ignored on purpose: the unit has to remember a failed write until
            // the close, since a later success must not let a file with a gap take the name.
            for (const char* line : {"ab", "cd", "ef"}) writeLine(11, line);
            const int status = closeUnit(11);
            // The fault is cleared before the next round prepares its file.
            clearFileFaults();
            if (n == static_cast<long long>(lines.size())) {
                EXPECT_EQ(status, statusOk);
                EXPECT_EQ(dir.read("out.txt"), lines);
            } else {
                EXPECT_EQ(status, ENOSPC);
                // The name is as it was before the open, so a reader of it does not meet a
                // half-written file.
                EXPECT_EQ(dir.exists("out.txt"), earlier);
                if (earlier) {
                    EXPECT_EQ(dir.read("out.txt"), "earlier\n");
                }
            }
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                    std::filesystem::directory_iterator()),
                      dir.exists("out.txt") ? 1 : 0);
        }
}

// What a replacing unit meets at the name: a folder, a missing folder, a file that may only be
// read, a device (written in place), a symbolic link (the file it names is replaced, the link
// stays), and a file's permissions, which the new file keeps.
TEST_F(SequentialFiles, ReplacingWhatTheNameHolds) {
    // The folder serves twice: as a name that cannot be replaced, and below as the place of a
    // link's target.
    std::filesystem::create_directory(dir.path() / "sub");
    EXPECT_EQ(openUnit(11, dir.file("sub"), OpenStatus::Replace), EISDIR);
    EXPECT_EQ(openUnit(11, dir.file("gone/out.txt"), OpenStatus::Replace), statusPathNotFound);

    dir.write("kept.txt", "kept\n");
    // Replacing could get round a read-only file by giving its name to a new one, so the refusal
    // has to come at the open, before any line is taken.
    refuseWriting(dir.file("kept.txt"), EACCES);
    EXPECT_EQ(openUnit(11, dir.file("kept.txt"), OpenStatus::Replace), EACCES);
    refuseWriting(dir.file("new.txt"), EROFS);
    EXPECT_EQ(openUnit(11, dir.file("new.txt"), OpenStatus::Replace), EROFS);
    EXPECT_EQ(dir.read("kept.txt"), "kept\n");
    EXPECT_FALSE(dir.exists("new.txt"));

    if (std::filesystem::exists("/dev/full")) {
        // The device is reached through a link in the test's folder, so the check below can tell
        // whether its name was replaced by an ordinary file.
        std::filesystem::create_symlink("/dev/full", dir.path() / "full.txt");
        ASSERT_EQ(openUnit(11, dir.file("full.txt"), OpenStatus::Replace), statusOk);
        EXPECT_EQ(writeLine(11, "lost"), ENOSPC);
        // The failure is reported again at the close, as for any replacing unit whose lines did
        // not all arrive.
        EXPECT_EQ(closeUnit(11), ENOSPC);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "full.txt"));
    }

    dir.write("sub/target.txt", "old\n");
    // Read and write for the owner and read for the group is a set that a new file would seldom
    // get by default, so finding it afterwards means that it was carried over.
    std::filesystem::permissions(dir.path() / "sub/target.txt",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read);
    // A relative target counts from the folder of the link, not from the current one.
    std::filesystem::create_symlink("sub/target.txt", dir.path() / "link.txt");
    ASSERT_EQ(openUnit(11, dir.file("link.txt"), OpenStatus::Replace), statusOk);
    EXPECT_EQ(writeLine(11, "new"), statusOk);
    EXPECT_EQ(closeUnit(11), statusOk);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(dir.read("sub/target.txt"), "new\r\n");
    EXPECT_EQ(std::filesystem::status(dir.path() / "sub/target.txt").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // The new content has taken the target's name, and no working file stays beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "sub"),
                            std::filesystem::directory_iterator()),
              1);
}

// No memory for a unit's entry or buffers: the operation gives ENOMEM and changes nothing,
// and the next one works.
TEST_F(SequentialFiles, NoMemoryIsAStatus) {
    dir.write("in.txt", "one\n");
    // The fault is armed for one allocation, so the call right after it has to be the one under
    // test.
    failAllocation();
    EXPECT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), ENOMEM);
    EXPECT_FALSE(isConnected(11));
    ASSERT_EQ(openUnit(11, dir.file("in.txt"), OpenStatus::Old), statusOk);
    std::string line;
    failAllocation();
    // The read fails before it moves on, and the repeated call gives the first line, not the end
    // of the file.
    EXPECT_EQ(readLine(11, line), ENOMEM);
    EXPECT_EQ(readLine(11, line), statusOk);
    EXPECT_EQ(line, "one");
    const std::string longer(40, 'x'); // more than a string holds without memory of its own
    failAllocation();
    EXPECT_EQ(writeLine(11, longer), ENOMEM);
    EXPECT_EQ(writeLine(11, longer + "y"), statusOk);
    EXPECT_EQ(closeUnit(11), statusOk);
    // The line that failed left no byte behind: the read line is followed by the 41 characters of
    // the second attempt and their CR LF.
    EXPECT_EQ(dir.read("in.txt"), "one\n" + longer + "y\r\n");
}

// Named statuses have texts of their own, and an errno value gets the system's text, so one
// function serves each status an operation returns.
TEST_F(SequentialFiles, StatusesInWords) {
    EXPECT_EQ(statusText(statusFileNotFound), "No such file or directory");
    EXPECT_EQ(statusText(statusPathNotFound), "Path not found");
    EXPECT_EQ(statusText(statusFileConnectedElsewhere), "File already open on another unit");
    EXPECT_EQ(statusText(ENOSPC), "No space left on device");
}

TEST_F(SequentialFiles, InquiryAndClosing) {
    dir.write("f.txt", "x\n");
    FileInquiry none = inquireFile(dir.file("missing.txt"));
    EXPECT_FALSE(none.exists);
    EXPECT_FALSE(none.connected);
    EXPECT_FALSE(inquireFile(dir.path().string()).exists); // a directory is not a file

    // From here the file is held by unit 14. The inquiry below finds that unit by a path with an
    // extra "." and trailing blanks, so files are matched by what they are and not by their
    // spelling.
    ASSERT_EQ(openUnit(14, dir.file("f.txt"), OpenStatus::Old), statusOk);
    // Another spelling of the same file finds the same unit.
    FileInquiry held = inquireFile((dir.path() / "." / "f.txt").string() + "  ");
    EXPECT_TRUE(held.exists);
    EXPECT_TRUE(held.connected);
    EXPECT_EQ(held.unit, 14);
    EXPECT_TRUE(isConnected(14));
    EXPECT_FALSE(isConnected(13));
    // A second unit on the same file is refused, and this status is how callers learn of it.
    EXPECT_EQ(openUnit(15, dir.file("f.txt"), OpenStatus::Old), statusFileConnectedElsewhere);

    EXPECT_EQ(closeUnit(13), statusOk); // not connected: nothing happens
    EXPECT_EQ(closeUnit(14, CloseStatus::Delete), statusOk);
    EXPECT_FALSE(dir.exists("f.txt"));
    EXPECT_FALSE(isConnected(14));
}

TEST_F(SequentialFiles, RefusedDeletionIsAnErrorAndReleasesTheUnit) {
    dir.write("f.txt", "x\n");
    ASSERT_EQ(openUnit(11, dir.file("f.txt"), OpenStatus::Old), statusOk);
    // The file goes while the unit holds it open, which the system allows, so the close finds
    // nothing to delete.
    std::filesystem::remove(dir.path() / "f.txt");
    EXPECT_EQ(closeUnit(11, CloseStatus::Delete), ENOENT);
    // The error does not keep the unit: a caller need not, and cannot, close it again.
    EXPECT_FALSE(isConnected(11));
}

TEST_F(SequentialFiles, UnitsOutOfUseAndWrongForm) {
    std::string line;
    std::array<float, 1> value{};
    // A number that was never opened is an ordinary status for each kind of operation, lines and
    // records alike.
    EXPECT_EQ(readLine(20, line), statusNotConnected);
    EXPECT_EQ(writeLine(20, "x"), statusNotConnected);
    EXPECT_EQ(rewindUnit(20), statusNotConnected);
    EXPECT_EQ(backspaceUnit(20), statusNotConnected);
    EXPECT_EQ(readValues(20, value), statusNotConnected);
    // A negative unit number is turned down before the name matters.
    EXPECT_EQ(openUnit(-1, dir.file("x"), OpenStatus::Unknown), statusInvalidRequest);

    // One unit of each form: lines belong to a formatted unit and records to an unformatted one,
    // and each refuses the other's operations instead of mixing bytes into its file.
    ASSERT_EQ(openUnit(11, dir.file("text"), OpenStatus::New), statusOk);
    ASSERT_EQ(openUnit(12, dir.file("data"), OpenStatus::New, Form::Unformatted), statusOk);
    EXPECT_EQ(writeValues(11, value), statusInvalidRequest);
    EXPECT_EQ(writeLine(12, "x"), statusInvalidRequest);
    EXPECT_EQ(readLine(12, line), statusInvalidRequest);
}

TEST_F(SequentialFiles, RecordsOfNumbers) {
    ASSERT_EQ(openUnit(11, dir.file("data"), OpenStatus::New, Form::Unformatted), statusOk);
    const int16_t header[2] = {2, 3};
    // The record is the raw bytes of the two numbers, 4 in all, which is the length that the read
    // below gives back.
    EXPECT_EQ(writeRecord(11, std::as_bytes(std::span(header))), statusOk);
    const float first[3] = {1.5f, -2.0f, 3.25f};
    const float second[3] = {4.0f, 5.0f, 6.0f};
    EXPECT_EQ(writeValues(11, first), statusOk);
    EXPECT_EQ(writeValues(11, second), statusOk);
    EXPECT_EQ(rewindUnit(11), statusOk);

    int16_t readHeader[2] = {};
    int length = 0;
    EXPECT_EQ(readRecord(11, std::as_writable_bytes(std::span(readHeader)), &length), statusOk);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(readHeader[0], 2);
    EXPECT_EQ(readHeader[1], 3);
    std::array<float, 2> leading{};
    // The count is that of the whole record, 3 values, though room is given for 2. A caller can
    // tell by it that something was left out.
    int count = 0;
    EXPECT_EQ(readValues(11, leading, &count), statusOk); // the rest of the record is skipped
    EXPECT_EQ(count, 3);
    EXPECT_EQ(leading, (std::array<float, 2>{1.5f, -2.0f}));
    std::array<float, 3> whole{};
    // The next read starts at the second record, which shows that the unread third value was
    // passed over.
    EXPECT_EQ(readValues(11, whole), statusOk);
    EXPECT_EQ(whole, (std::array<float, 3>{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(readValues(11, whole), statusEndOfFile);
    // As with lines, the first step back undoes the end of the file and the second goes back over
    // the last record.
    backspaceUnit(11);
    backspaceUnit(11);
    EXPECT_EQ(readValues(11, whole), statusOk);
    EXPECT_EQ(whole[0], 4.0f);
}

TEST_F(SequentialFiles, DamagedRecordsAreRefused) {
    // A record is its length in four bytes, low byte first, then the body, then the length again.
    // The cases cut the first length after two bytes, promise 8 bytes where 4 follow, end a body
    // of 1 byte with a length of 2, and give the length -1. The strings are built with explicit
    // sizes because they contain NULs.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut header", std::string("\x04\x00", 2)},
        {"body beyond the end", std::string("\x08\x00\x00\x00"
                                            "abcd",
                                            8)},
        {"trailer differs", std::string("\x01\x00\x00\x00"
                                        "a"
                                        "\x02\x00\x00\x00",
                                        9)},
        {"negative length", std::string("\xff\xff\xff\xff", 4)},
    };
    for (const Case& c : cases) {
        dir.write("bad", c.bytes);
        ASSERT_EQ(openUnit(11, dir.file("bad"), OpenStatus::Old, Form::Unformatted), statusOk);
        // Four bytes are enough for what the cases hold; the status must come from the damage and
        // not from the room given.
        std::array<std::byte, 4> bytes{};
        EXPECT_EQ(readRecord(11, bytes), statusDamagedRecord) << c.name;
        // The unit is released so that the next case can write and open the same name.
        closeUnit(11);
    }
}

} // namespace
