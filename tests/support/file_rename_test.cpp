/*
 * Checks FmpRename, which copies the old file record by record to a new one and then deletes the
 * old. The rename() helper passes it copies of both names and returns them with the three result
 * codes, as the call rewrites the names into full descriptors. Tests then compare the copy, the
 * old file and the console output. An existing target ends the program, while other failures come
 * back in ier2 with the old file intact. The last test takes one name through the whole chain from
 * building to purging.
 */
#include "file_manager_fixture.h"

#include "common/latin1_text.h"

#include <algorithm>

using namespace enf;

namespace {

// These two lines come as a pair and are compared character by character, so they must match what
// FmpRename prints, spelling included.
const std::string mismatch1 = "  FmpRename: mismatch tra record lenght ";
const std::string mismatch2 = "             calcolato e registrato!!";

class FileRename : public FileManager {
protected:
    // The directory with "\" between its parts, as descriptors write it.
    std::string backslashedDir() const {
        // The added "/" becomes the closing "\", so a file name can be appended directly.
        std::string path = dir.path().string() + "/";
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    std::string oldDescriptor(const char* name, int recordLength, int type) const {
        return descriptor(backslashedDir() + name, recordLength, 11, type);
    }
    // The new name in a field of the given length.
    static std::string field(const std::string& text, std::size_t length = 300) {
        // As the subtraction is unsigned, text longer than length makes std::string throw instead
        // of being cut.
        return text + std::string(length - text.size(), ' ');
    }

    struct Result {
        std::string oldname;
        std::string newname;
        int ier1;
        int ier2;
        int dum;
    };
    // The names are taken by value because FmpRename writes into its arguments; the caller's
    // strings stay as they were.
    static Result rename(std::string oldname, std::string newname) {
        Result r{};
        // 99 is expected by no test, so a code that the call leaves unset shows up.
        r.ier1 = r.ier2 = r.dum = 99;
        FmpRename(oldname, r.ier1, newname, r.ier2, r.dum);
        r.oldname = oldname;
        r.newname = newname;
        return r;
    }
    // Uses the names as they are after the call: the console shows the completed descriptors with
    // their padding, the new one first.
    static Lines namesLines(const Result& r) {
        return {"  newname->" + r.newname, "  oldname->" + r.oldname};
    }
};

const std::vector<std::vector<float>> threeRecords = {
    {1, 2, 3, 4}, {-1.5f, 0, 1e-20f, 7}, {9, 8, 7, 6}};

} // namespace

TEST_F(FileRename, CopiesAType2FileAndDeletesTheOld) {
    // Four floats take 16 bytes, so 16 agrees with the file and 20 does not. A mismatch adds the
    // two warning lines, but the copy still succeeds and the 20 goes into the new descriptor
    // unchanged.
    struct Case {
        int recordLength;
        bool mismatch;
    } cases[] = {{16, false}, {20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recordLength);
        console.clear();
        writeType2("old.dat", 3, 4, threeRecords);
        // The copy left by the case before would count as an existing new name and stop the
        // program.
        std::filesystem::remove(dir.file("new.dat"));
        const Result r = rename(oldDescriptor("old.dat", c.recordLength, 2), field("new"));
        EXPECT_EQ(r.ier1, 0);
        EXPECT_EQ(r.ier2, 0);
        EXPECT_EQ(r.dum, 0);
        // The bare "new" comes back with the old file's directory, an extension, the record length
        // padded to five places, and the type. Its unit is 12 because the old file is open on 11
        // during the copy.
        EXPECT_EQ(r.newname, field(backslashedDir() + "new.dat::" + std::to_string(c.recordLength) +
                                   "   :12:2:"));
        EXPECT_FALSE(dir.exists("old.dat"));
        const Type2 copy = readType2("new.dat");
        EXPECT_EQ(copy.records, 3);
        EXPECT_EQ(copy.values, 4);
        EXPECT_EQ(copy.data, threeRecords);
        Lines expected = namesLines(r);
        if (c.mismatch) expected.insert(expected.end(), {mismatch1, mismatch2});
        EXPECT_EQ(console.lines(), expected);
    }
}

// At record length 80 the line of 100 characters loses its last 20. In both cases trailing blanks
// are dropped, an empty line is written as one blank, and "\n" endings become "\r\n".
TEST_F(FileRename, CopiesTextLinesCutToTheRecordLength) {
    const std::string hundred(100, 'h');
    struct Case {
        int recordLength;
        std::string copied;
    } cases[] = {
        {80, std::string(80, 'h') + "\r\nshort\r\n \r\n"},
        {0, hundred + "\r\nshort\r\n \r\n"}, // 0: each record whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recordLength);
        dir.write("old.txt", hundred + "\nshort   \n\n");
        std::filesystem::remove(dir.file("new.txt"));
        // A new name given with a directory and a descriptor tail keeps only its name.
        const Result r = rename(oldDescriptor("old.txt", c.recordLength, 4),
                                field("\\elsewhere\\new::2    :11:4:"));
        EXPECT_EQ(r.ier2, 0);
        EXPECT_FALSE(dir.exists("old.txt"));
        EXPECT_EQ(dir.read("new.txt"), c.copied);
    }
}

TEST_F(FileRename, ExistingNewNameStopsTheProgram) {
    writeType2("old.dat", 3, 4, threeRecords);
    // This content is no type-2 file; the mere existence of the name is enough to stop the rename.
    dir.write("new.dat", "mine");
    const std::string oldname = oldDescriptor("old.dat", 16, 2);
    // FmpRename modifies its name arguments, so it gets variables of its own.
    std::string old = oldname, newname = field("new");
    int ier1 = 0, ier2 = 0, dum = 0;
    EXPECT_THROW(FmpRename(old, ier1, newname, ier2, dum), ProgramStop);
    EXPECT_EQ(console.lines().back(), "  FmpRename error: new filename already exists");
    EXPECT_EQ(dir.read("new.dat"), "mine");
    EXPECT_EQ(readType2("old.dat").data, threeRecords);
}

TEST_F(FileRename, PlainOldNameIsTakenAsType2) {
    writeType2("plain.dat", 1, 2, {{5, 6}});
    const Result r = rename(field(dir.file("plain.dat")), field("other"));
    EXPECT_EQ(r.ier2, 0);
    // The old name is completed in place with record length 0, unit 11 and type 2. The real length
    // is 2 floats, 8 bytes, so the mismatch lines are expected as well.
    EXPECT_EQ(r.oldname, field(dir.file("plain.dat") + "::0    :11:2:"));
    EXPECT_EQ(readType2("other.dat").data, (std::vector<std::vector<float>>{{5, 6}}));
    EXPECT_FALSE(dir.exists("plain.dat"));
    Lines expected = {"  FmpRename warning: NO file type & rec.len.",
                      "     in oldname. File type forced to 2.", "     Chek error occurence!!"};
    for (const auto& line : namesLines(r)) expected.push_back(line);
    expected.insert(expected.end(), {mismatch1, mismatch2});
    EXPECT_EQ(console.lines(), expected);
}

// Every failure leaves the old file as it was and no new file, and says so in ier2.
TEST_F(FileRename, FailuresKeepTheOldFile) {
    // One line more than the 10000 records at which FmpRecordCount stops counting.
    std::string manyLines;
    for (int i = 0; i < 10001; ++i) manyLines += "line\n";
    // The sizes sit just over the limits: 1001 floats are 4004 bytes and the text line has 4001
    // characters. In the last case "new.dat::0    :12:2:" alone fills the 20 characters of
    // newname, leaving no room for the directory.
    struct Case {
        const char* what;
        std::function<void()> make; // writes old.dat
        int type;
        std::string newname;
        int ier2;
    } cases[] = {
        {"missing old file", nullptr, 2, field("new"), -2},
        {"fewer data records than the header says",
         [&] { writeType2("old.dat", 4, 4, threeRecords); }, 2, field("new"), -1},
        {"records longer than the copy buffer",
         [&] { writeType2("old.dat", 1, 1001, {std::vector<float>(1001, 1.0f)}); }, 2, field("new"),
         -2},
        {"empty type-2 file", [&] { dir.write("old.dat", ""); }, 2, field("new"), -1},
        {"more text records than can be counted", [&] { dir.write("old.dat", manyLines); }, 4,
         field("new"), -2},
        {"text record longer than the copy buffer",
         [&] { dir.write("old.dat", "a\n" + std::string(4001, 'x') + "\n"); }, 4, field("new"), -2},
        {"new descriptor longer than newname", [&] { writeType2("old.dat", 3, 4, threeRecords); },
         2, field("new", 20), -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed rename keeps old.dat, so the file of the case before has to be removed by hand.
        std::filesystem::remove(dir.file("old.dat"));
        if (c.make) c.make();
        const std::string before = c.make ? dir.read("old.dat") : "";
        // Record length 0 asks for whole text records, so the long line meets the copy buffer at
        // its full length.
        const Result r = rename(oldDescriptor("old.dat", 0, c.type), c.newname);
        EXPECT_EQ(r.ier2, c.ier2);
        if (c.make) {
            EXPECT_TRUE(dir.exists("old.dat"));
            EXPECT_EQ(dir.read("old.dat"), before);
        }
        // Both extensions are checked, since the cases cover type 2 as well as type 4.
        EXPECT_FALSE(dir.exists("new.dat"));
        EXPECT_FALSE(dir.exists("new.txt"));
        // A unit left connected after a failure would stay taken for the rest of the program and
        // shift the numbers chosen later.
        for (int unit = 1; unit <= 20; ++unit) EXPECT_FALSE(rtl::isConnected(unit)) << unit;
    }
}

// Names of the program's Latin-1 texts, escapes included, reach the files that the system
// holds under their UTF-8 names at every step: build, create, write, exist, rename, purge.
TEST_F(FileRename, NamesOutsideAsciiThroughTheWholeManager) {
    // Each "¤" with four hexadecimal digits stands for one character by its code point: 0434 is
    // "д" and 0430 is "а", hence the file "да.txt" below.
    const std::string accented = latin1("dati_età"), cyrillic = latin1("¤0434¤0430");
    std::string fdesc(300, ' ');
    std::string dirField = field(backslashedDir(), 260);
    int us = 0;
    // The 40 given here is doubled to 80 in the descriptor, and the rename carries that 80 into
    // the new one.
    FmpBuildName(fdesc, accented, "txt", us, dirField, 4, 0, 40, "");
    FmpControlBlock idb{};
    int ier = -1;
    FmpOpen(idb, ier, fdesc, "RWOC", 0);
    ASSERT_EQ(ier, 0);
    std::string line = field("una riga", 80);
    FmpWriteString(idb, ier, line);
    EXPECT_EQ(ier, 0);
    FmpClose(idb, ier);
    EXPECT_EQ(dir.read("dati_età.txt"), "una riga\r\n");
    bool existence = false;
    FmpExist(fdesc, existence);
    EXPECT_TRUE(existence);

    const Result r = rename(fdesc, field(cyrillic));
    EXPECT_EQ(r.ier2, 0);
    EXPECT_FALSE(dir.exists("dati_età.txt"));
    EXPECT_EQ(dir.read("да.txt"), "una riga\r\n");
    // The returned name keeps the escapes and is a full descriptor, which is why FmpPurge can take
    // it directly.
    EXPECT_EQ(r.newname, field(backslashedDir() + cyrillic + ".txt::80   :12:4:"));
    FmpPurge(r.newname);
    EXPECT_FALSE(dir.exists("да.txt"));
    // An empty directory also shows that no step left a second file under a differently encoded
    // name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
