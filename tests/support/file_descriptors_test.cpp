/*
 * Checks how text descriptors (path, "::", record length, unit, type) are built, opened,
 * positioned, tested for existence, closed and purged. A test usually gets a descriptor from
 * FmpBuildName or from the fixture's descriptor(), passes it to FmpOpen with a zeroed control
 * block, and hands that block to the later calls. Results are read from ier, the captured console
 * lines and the unit table. Units are shared by the whole process: one left open makes the next
 * FmpOpen pick another number, so loops that open files close their units before the next case.
 */
#include "file_manager_fixture.h"

#include <algorithm>

using namespace enf;

namespace {

// The path with "\" between its directories.
std::string backslashed(std::string path) {
    // A file name that itself holds "/" would be changed too, since every "/" in the text is
    // replaced.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The text must not be longer than length: the unsigned subtraction would wrap to a huge count and
// std::string would throw std::length_error.
std::string padded(const std::string& text, std::size_t length) {
    return text + std::string(length - text.size(), ' ');
}

} // namespace

// The record length in the descriptor is twice rl, so 128 gives 256 and 40 gives 80. It is held to
// five digits: 60000 doubled is 120000 and becomes 99999, while -5 becomes 0. A type of two digits
// turns into "?". A directory without any separator gets one on both sides ("data" becomes
// "\data\"), one that has a separator is joined to the name as it is ("\runs" gives
// "\runsrun1.dat"), and a blank one adds nothing.
TEST_F(FileManager, BuildNameCases) {
    struct Case {
        std::string dir; // in a 16-character field
        std::string name;
        std::string typex;
        int ftype;
        int rl;
        std::string dirAfter;
        std::string fdesc; // in a 40-character field
    } cases[] = {
        {"data", "run1", "dat", 2, 128, "\\data\\", "\\data\\run1.dat::256  :11:2:"},
        {"\\runs", "run1", "dat", 2, 128, "\\runs", "\\runsrun1.dat::256  :11:2:"},
        {"/tmp/x/", "a", "", 4, 40, "/tmp/x/", "/tmp/x/a::80   :11:4:"},
        {"", "a", "txt", 4, 0, "", "a.txt::0    :11:4:"},
        // Values outside the descriptor's fields.
        {"d\\", "a", "", 2, 60000, "d\\", "d\\a::99999:11:2:"},
        {"d\\", "a", "", 2, -5, "d\\", "d\\a::0    :11:2:"},
        {"d\\", "a", "", 12, 1, "d\\", "d\\a::2    :11:?:"},
        // Cut to the descriptor's length.
        {"d\\", "averyveryverylongname", "dat", 2, 1, "d\\", "d\\averyveryverylongname.dat::2  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir + " " + c.name);
        // The last case needs 40 characters in full, so a 32-character field cuts it inside the
        // record length, after "2" and two blanks. The other texts are at most 30 long and get the
        // 40-character field. The "#" filling shows that the unused end is overwritten with
        // blanks.
        std::string fdesc(c.fdesc.size() > 30 ? 32 : 40, '#');
        std::string dirField = padded(c.dir, 16);
        int us = 0;
        FmpBuildName(fdesc, c.name, c.typex, us, dirField, c.ftype, 0, c.rl, "");
        // No unit is open here, so the search for a free one ends at its first candidate, 11.
        EXPECT_EQ(us, 11);
        EXPECT_EQ(dirField, padded(c.dirAfter, 16));
        EXPECT_EQ(fdesc, padded(c.fdesc, fdesc.size()));
    }
}

// With 11 and 12 connected the search passes both and settles on 13, which is returned in us and
// also written into the descriptor.
TEST_F(FileManager, BuildNameTakesTheFirstFreeUnit) {
    dir.write("a", "");
    dir.write("b", "");
    ASSERT_EQ(rtl::openUnit(11, dir.file("a"), rtl::OpenStatus::Old), rtl::statusOk);
    ASSERT_EQ(rtl::openUnit(12, dir.file("b"), rtl::OpenStatus::Old), rtl::statusOk);
    std::string fdesc(40, ' ');
    std::string dirField = "d\\";
    int us = 0;
    FmpBuildName(fdesc, "x", "", us, dirField, 4, 0, 1, "");
    EXPECT_EQ(us, 13);
    EXPECT_EQ(fdesc, padded("d\\x::2    :13:4:", 40));
}

// R, W and O must all be present, in any order, in either case and with blanks between them; an
// extra X changes nothing. The type must also be 2 or 4 among those tried: types 0 and 3 are
// refused even with complete options.
TEST_F(FileManager, OpenOptions) {
    dir.write("t.txt", "line\n");
    writeType2("v.dat", 0, 1, {});
    struct Case {
        const char* file;
        int type;
        const char* options;
        bool opens;
    } cases[] = {
        {"t.txt", 4, "RWO  ", true}, {"t.txt", 4, "rwo", true},  {"t.txt", 4, "OWR", true},
        {"t.txt", 4, "R W O", true}, {"t.txt", 4, "RWOX", true}, {"v.dat", 2, "owrx", true},
        {"t.txt", 4, "RW", false},   {"t.txt", 4, "RWX", false}, {"t.txt", 3, "RWO", false},
        {"v.dat", 0, "RWOC", false}, {"t.txt", 4, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " type " + std::to_string(c.type));
        // Each case compares the whole captured output, so lines from the case before must go
        // first.
        console.clear();
        std::string fdesc = descriptor(c.file, 80, 11, c.type);
        FmpControlBlock idb{};
        int ier = 99;
        FmpOpen(idb, ier, fdesc, c.options, 0);
        // The control block is filled from the descriptor even when the options are then refused,
        // so these three checks hold for every case.
        EXPECT_EQ(idb[fmpRecordLength], 80);
        EXPECT_EQ(idb[fmpUnit], 11);
        EXPECT_EQ(idb[fmpType], c.type);
        EXPECT_EQ(rtl::isConnected(11), c.opens);
        // Options that open nothing are a failure, not a success.
        EXPECT_EQ(ier, c.opens ? 0 : -22);
        EXPECT_EQ(console.lines(),
                  c.opens ? Lines{} : Lines{"  FmpOpen error: Opzioni sbagliate!!"});
        // If unit 11 stayed connected, the next FmpOpen would move to 12 and the checks on unit 11
        // would fail.
        rtl::closeAllUnits();
    }
}

// A path without the "::" tail names no unit or type, so valid options end in the same error as
// wrong ones. Unit 0 is checked because that is what a zeroed control block holds.
TEST_F(FileManager, OpenWithoutDescriptorOpensNothing) {
    dir.write("t.txt", "line\n");
    FmpControlBlock idb{};
    int ier = 0;
    std::string plain = dir.file("t.txt");
    FmpOpen(idb, ier, plain, "RWO", 0);
    EXPECT_EQ(ier, -22);
    EXPECT_EQ(console.lines(), Lines{"  FmpOpen error: Opzioni sbagliate!!"});
    EXPECT_FALSE(rtl::isConnected(0));
}

// The code tells the causes apart: -2 for a file missing from an existing directory, -3 for a
// missing directory, -10032 for creating over an existing file. The wording on the console differs
// between types 2 and 4, and a plain missing file prints nothing.
TEST_F(FileManager, OpenFailures) {
    dir.write("there.txt", "x\n");
    writeType2("there.dat", 0, 1, {});
    // The directory nodir is not created, so both opening and creating fail on this path.
    const std::string lost = dir.file("nodir/x.dat");
    struct Case {
        std::string path;
        int type;
        const char* options;
        int ier;
        Lines lines;
    } cases[] = {
        {dir.file("missing.dat"), 2, "RWO", -2, {}},
        {dir.file("missing.txt"), 4, "RWO", -2, {}},
        {lost, 2, "RWO", -3, {" FmpOpen (option RWO) file Errore =   3"}},
        {lost, 4, "RWO", -3, {" FmpOpen  file Errore (file not found)=   3"}},
        {dir.file("there.dat"),
         2,
         "RWOC",
         -10032,
         {"  FmpOpen (option RWOC)error type 10032. File already exists!!!!"}},
        {dir.file("there.txt"),
         4,
         "RWOC",
         -10032,
         {"  FmpOpen error type 10032. File already exists!!!!"}},
        {lost,
         2,
         "RWOC",
         -3,
         {" FmpOpen(option RWOC) file Errore=   3", "  FmpOpen error: file name not found=" + lost,
          "  FmpOpen error: file fdesc=" + lost + "::0    :11:2:"}},
        {lost,
         4,
         "RWOC",
         -3,
         {" FmpOpen file Errore=   3", "  FmpOpen error: file name not found=" + lost,
          "  FmpOpen error: file fdesc=" + lost + "::0    :11:4:"}},
        // Blanks between the path and "::" are not part of the file name.
        {lost + "   ",
         4,
         "RWOC",
         -3,
         {" FmpOpen file Errore=   3", "  FmpOpen error: file name not found=" + lost,
          "  FmpOpen error: file fdesc=" + lost + "   ::0    :11:4:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.options);
        console.clear();
        // A std::string path selects the overload that takes it as it stands; the const char*
        // overload would put the test directory in front. Record length 0 is what gives "::0    :"
        // in the expected messages.
        std::string fdesc = descriptor(c.path, 0, 11, c.type);
        FmpControlBlock idb{};
        int ier = 0;
        FmpOpen(idb, ier, fdesc, c.options, 0);
        EXPECT_EQ(ier, c.ier);
        EXPECT_EQ(console.lines(), c.lines);
        EXPECT_FALSE(rtl::isConnected(11));
        // Unit and type are still set in the control block after a failed open, though the unit is
        // not connected.
        EXPECT_EQ(idb[fmpUnit], 11);
        EXPECT_EQ(idb[fmpType], c.type);
    }
}

// FmpOpen changes its descriptor argument, so callers must pass a string they can let it modify
// and use the updated text afterwards.
TEST_F(FileManager, OpenMovesToAFreeUnitAndWritesItIntoTheDescriptor) {
    dir.write("a", "");
    dir.write("t.txt", "x\n");
    ASSERT_EQ(rtl::openUnit(11, dir.file("a"), rtl::OpenStatus::Old), rtl::statusOk);
    std::string fdesc = descriptor("t.txt", 80, 11, 4);
    FmpControlBlock idb{};
    int ier = -1;
    FmpOpen(idb, ier, fdesc, "RWO", 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(idb[fmpUnit], 12);
    // All 300 characters are compared: the unit digits change from 11 to 12 and the rest, padding
    // included, stays.
    EXPECT_EQ(fdesc, descriptor("t.txt", 80, 12, 4));
    EXPECT_EQ(rtl::inquireFile(dir.file("t.txt")).unit, 12);
}

// Both header numbers are signed 16-bit values, so -3 must come back as -3 and not as 65533.
// Neither file has data records, and b.dat has 8 bytes per record against 32 in its descriptor;
// opening checks neither.
TEST_F(FileManager, OpenReadsTheHeaderOfAType2File) {
    writeType2("a.dat", 50, 8, {});
    writeType2("b.dat", -3, 2, {});
    struct Case {
        const char* file;
        int records;
        int values;
    } cases[] = {{"a.dat", 50, 8}, {"b.dat", -3, 2}};
    for (const auto& c : cases) {
        std::string fdesc = descriptor(c.file, 32, 11, 2);
        FmpControlBlock idb{};
        int ier = -1;
        FmpOpen(idb, ier, fdesc, "RWO", 0);
        EXPECT_EQ(ier, 0);
        EXPECT_EQ(idb[fmpWord4], c.records);
        EXPECT_EQ(idb[fmpWord5], c.values);
        rtl::closeAllUnits();
    }
}

// A stop of the program would reach the test as a thrown ProgramStop and fail it. Instead the open
// reports -1 and gives the unit back.
TEST_F(FileManager, EmptyType2FileIsAnEndOfFileNotAStop) {
    dir.write("empty.dat", "");
    std::string fdesc = descriptor("empty.dat", 32, 11, 2);
    FmpControlBlock idb{};
    int ier = 0;
    FmpOpen(idb, ier, fdesc, "RWO", 0);
    EXPECT_EQ(ier, -1);
    EXPECT_EQ(console.lines(), Lines{"  FmpOpen error: no header in type 2 file, status= -1"});
    EXPECT_FALSE(rtl::isConnected(11));
}

// Positions count from the start of the file, with the header as record 1, so data record n is at
// position n + 1.
TEST_F(FileManager, SetPositionType2) {
    writeType2("v.dat", 2, 1, {{1.5f}, {2.5f}});
    std::string fdesc = descriptor("v.dat", 4, 11, 2);
    FmpControlBlock idb{};
    int ier = -1;
    FmpOpen(idb, ier, fdesc, "RWO", 0);
    ASSERT_EQ(ier, 0);

    // The next read after positioning at record 2 gets the first data record.
    FmpSetPosition(idb, ier, 2, 0);
    EXPECT_EQ(ier, 0);
    float value = 0;
    // Reading through rtl on the unit itself checks where the file stands without involving
    // FmpRead.
    ASSERT_EQ(rtl::readValues(11, std::span(&value, 1)), rtl::statusOk);
    EXPECT_EQ(value, 1.5f);
    FmpSetPosition(idb, ier, 3, 0);
    ASSERT_EQ(rtl::readValues(11, std::span(&value, 1)), rtl::statusOk);
    EXPECT_EQ(value, 2.5f);

    // The odd value shows that positioning at record 1 leaves ier untouched, so a caller can't
    // take ier as the result of that call.
    ier = 77;
    FmpSetPosition(idb, ier, 1, 0); // only rewinds
    EXPECT_EQ(ier, 77);
    EXPECT_EQ(console.lines(), Lines{});

    // The file holds three records, header included, so the four that must be passed to reach
    // position 5 are not there. The end of file gives a positive 1 for type 2, but -1 for type 4.
    FmpSetPosition(idb, ier, 5, 0);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(console.lines(), Lines{"  FmpSetposition error(end of file reached):  1 unit=  11"});
}

TEST_F(FileManager, SetPositionType4SkipsEmptyRecords) {
    dir.write("t.txt", "one\n\n\nfour\n");
    std::string fdesc = descriptor("t.txt", 80, 11, 4);
    FmpControlBlock idb{};
    int ier = -1;
    FmpOpen(idb, ier, fdesc, "RWO", 0);
    ASSERT_EQ(ier, 0);

    // Passing over an empty record never fails.
    FmpSetPosition(idb, ier, 4, 0);
    EXPECT_EQ(ier, 0);
    std::string line;
    ASSERT_EQ(rtl::readLine(11, line), rtl::statusOk);
    EXPECT_EQ(line, "four");
    EXPECT_EQ(console.lines(), Lines{});

    // Position 6 requires passing five records and the file has four.
    FmpSetPosition(idb, ier, 6, 0);
    EXPECT_EQ(ier, -1);
    EXPECT_EQ(console.lines(), Lines{"  FmpSetposition error(end of file reached): -1"});

    // Rewinding brings back the first record.
    FmpRewind(idb);
    ASSERT_EQ(rtl::readLine(11, line), rtl::statusOk);
    EXPECT_EQ(line, "one");
}

TEST_F(FileManager, ExistCases) {
    dir.write("there.txt", "x\n");
    struct Case {
        std::string text;
        bool exists;
    } cases[] = {
        {descriptor("there.txt", 80, 11, 4), true},
        {descriptor("missing.txt", 80, 11, 4), false},
        {dir.file("there.txt"), true}, // a plain path
        {dir.file("missing.txt"), false},
        {backslashed(dir.file("there.txt")) + "::80   :11:4:", true},
        {dir.path().string(), false}, // a directory is not a file
    };
    for (const auto& c : cases) {
        // Starting from the opposite answer makes the case fail if FmpExist leaves its output
        // unset.
        bool existence = !c.exists;
        FmpExist(c.text, existence);
        EXPECT_EQ(existence, c.exists) << c.text;
    }
}

TEST_F(FileManager, OpenCloseAndBackslashPaths) {
    dir.write("t.txt", "x\n");
    std::string fdesc = descriptor(backslashed(dir.file("t.txt")), 80, 11, 4);
    FmpControlBlock idb{};
    int ier = -1;
    FmpOpen(idb, ier, fdesc, "RWO", 0);
    EXPECT_EQ(ier, 0);
    EXPECT_TRUE(rtl::isConnected(11));
    FmpClose(idb, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_FALSE(rtl::isConnected(11));
    EXPECT_TRUE(dir.exists("t.txt"));
}

TEST_F(FileManager, CloseAllClosesUnitsOneToTwenty) {
    // 1 and 20 are the ends of the range and 21 lies just outside it; TearDown closes that last
    // one.
    for (int unit : {1, 20, 21}) {
        const std::string name = "f" + std::to_string(unit);
        dir.write(name, "");
        ASSERT_EQ(rtl::openUnit(unit, dir.file(name), rtl::OpenStatus::Old), rtl::statusOk);
    }
    CloseAll();
    EXPECT_FALSE(rtl::isConnected(1));
    EXPECT_FALSE(rtl::isConnected(20));
    EXPECT_TRUE(rtl::isConnected(21));
}

TEST_F(FileManager, PurgeByDescriptor) {
    dir.write("gone.txt", "x\n");
    FmpPurge(descriptor(backslashed(dir.file("gone.txt")), 80, 11, 4));
    EXPECT_FALSE(dir.exists("gone.txt"));
    EXPECT_EQ(console.lines(), Lines{});

    dir.write("kept.txt", "x\n");
    // A try block is used rather than EXPECT_THROW because the status is checked too: this stop
    // ends with 0 although the purge was refused.
    try {
        FmpPurge(dir.file("kept.txt"));
        ADD_FAILURE() << "the program goes on";
    } catch (const ProgramStop& stop) {
        EXPECT_EQ(stop.status, 0);
    }
    EXPECT_TRUE(dir.exists("kept.txt"));
    EXPECT_EQ(console.lines(), Lines{"  FmpPurge error: cannot get unit specifier!!"});
}
