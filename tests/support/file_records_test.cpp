#include "file_manager_fixture.h"

using namespace enf;

namespace {

class FileRecords : public FileManager {
protected:
    // Opens name as a file of the given type on unit 11.
    FmpControlBlock open(const char* name, int type, const char* options = "RWO") {
        std::string fdesc = descriptor(name, 80, 11, type);
        FmpControlBlock idcb{};
        int ier = -1;
        FmpOpen(idcb, ier, fdesc, options, 0);
        EXPECT_EQ(ier, 0) << name;
        return idcb;
    }
};

} // namespace

TEST_F(FileRecords, ReadTextRecords) {
    const std::string longRecord = "abcdefghijklmnopqrstuvwxy"; // 25 characters
    dir.write("t.txt", "abc   \r\n" + longRecord + "\nshrt\nlast\n");
    FmpControlBlock idcb = open("t.txt", 4);
    struct Step {
        int ilen;
        int ier;
        std::string text; // the characters copied
        int word4;
    } steps[] = {
        {0, 0, "abc", 3},          // read whole: the record without its trailing blanks
        {10, 0, "abcdefghij", 10}, // the first 10, the rest skipped
        {10, 0, "shrt", 4},        // a shorter record is read whole
        {25601, -2, "", 4},        // refused: the file stays before "last"
        {-1, 0, "last", 4},        {0, -1, "", 4}, // end of file
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.ilen);
        std::vector<std::int32_t> dat(8, 0x2e2e2e2e);
        int ier = 99;
        FmpRead(idcb, ier, dat, s.ilen);
        EXPECT_EQ(ier, s.ier);
        EXPECT_EQ(bytesOf(dat, s.text.size()), s.text);
        EXPECT_EQ(dat[7], 0x2e2e2e2e); // nothing beyond what was copied
        EXPECT_EQ(idcb[fmpWord4], s.word4);
    }
    EXPECT_EQ(console.lines(), Lines{"  FmpRead error: request >25600 char.s for type 4 file!!"});
}

TEST_F(FileRecords, ReadRefusesWhatDoesNotFitTheBuffer) {
    dir.write("t.txt", std::string(30, 'x') + "\nnext\n");
    FmpControlBlock idcb = open("t.txt", 4);
    std::vector<std::int32_t> small(4, 0);
    int ier = 0;
    FmpRead(idcb, ier, small, 20);
    EXPECT_EQ(ier, -2);
    FmpRead(idcb, ier, small, 0); // the whole record: 30 characters
    EXPECT_EQ(ier, -2);
    EXPECT_EQ(small, std::vector<std::int32_t>(4, 0));
    EXPECT_EQ(console.lines(), (Lines{"  FmpRead error: request larger than the buffer!!  20",
                                      "  FmpRead error: record larger than the buffer!!  30"}));
    // Nothing was read: a large enough buffer gets the record.
    std::vector<std::int32_t> large(8, 0);
    FmpRead(idcb, ier, large, 0);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(bytesOf(large, 30), std::string(30, 'x'));

    writeType2("v.dat", 1, 6, {{1, 2, 3, 4, 5, 6}});
    rtl::closeAllUnits();
    FmpControlBlock values = open("v.dat", 2);
    FmpSetPosition(values, ier, 2, 0);
    FmpRead(values, ier, small, 24);
    EXPECT_EQ(ier, -2);
}

// An empty buffer still takes an empty or all-blank record (found by fuzzing: the copy of no
// characters went to the null pointer of the empty buffer).
TEST_F(FileRecords, EmptyBufferTakesAnEmptyRecord) {
    dir.write("t.txt", "\n   \nx\n");
    FmpControlBlock idcb = open("t.txt", 4);
    for (int expected : {0, 0, -2}) {
        int ier = 99;
        FmpRead(idcb, ier, {}, 0);
        EXPECT_EQ(ier, expected);
    }
    EXPECT_EQ(idcb[fmpWord4], 0);
}

TEST_F(FileRecords, ReadAndWriteType2Records) {
    FmpControlBlock idcb = open("v.dat", 2, "RWOC");
    const float values[3] = {1.25f, -2.5f, 1e30f};
    std::vector<std::int32_t> dat(3);
    std::memcpy(dat.data(), values, sizeof values);
    int ier = -1;
    FmpWrite(idcb, ier, dat, 12);
    EXPECT_EQ(ier, 0);
    FmpWrite(idcb, ier, dat, 8);
    EXPECT_EQ(ier, 0);

    FmpRewind(idcb);
    std::vector<std::int32_t> back(3, 0);
    FmpRead(idcb, ier, back, 12);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(back, dat);
    // A record shorter than the request leaves part of the buffer unread: a failure.
    FmpRead(idcb, ier, back, 12);
    EXPECT_EQ(ier, rtl::statusShortRecord);
    FmpRead(idcb, ier, back, 12);
    EXPECT_EQ(ier, -1);
    EXPECT_EQ(console.lines(), Lines{"  FmpRead error:  6508"});
}

TEST_F(FileRecords, WriteTextRecords) {
    FmpControlBlock idcb = open("w.txt", 4, "RWOC");
    struct Step {
        std::string text;
        int ilen;
        int ier;
    } steps[] = {
        {"hello   ", 8, 0},
        {"    ", 4, 0},                       // an all-blank record is one blank
        {"abcdef", 3, 0},                     // the first ilen characters
        {std::string(25600, 'y'), 25600, 0},  // the longest accepted
        {std::string(25601, 'z'), 25601, -2}, // refused
    };
    for (const auto& s : steps) {
        int ier = 99;
        FmpWrite(idcb, ier, wordsOf(s.text), s.ilen);
        EXPECT_EQ(ier, s.ier) << s.ilen;
    }
    int ier = -1;
    FmpClose(idcb, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(dir.read("w.txt"), "hello\r\n \r\nabc\r\n" + std::string(25600, 'y') + "\r\n");
    EXPECT_EQ(console.lines(), Lines{"  FmpWrite error: request >25600 char.s for type 4 file"});
}

TEST_F(FileRecords, WriteOfAnotherTypeFails) {
    dir.write("t.txt", "");
    FmpControlBlock idcb = open("t.txt", 4);
    idcb[fmpType] = 3;
    int ier = 0;
    FmpWrite(idcb, ier, wordsOf("abcd"), 4);
    EXPECT_EQ(ier, 22);
    EXPECT_EQ(console.lines(), Lines{"  FmpWrite error:"});
    EXPECT_EQ(dir.read("t.txt"), "");
}

TEST_F(FileRecords, ReadAndWriteStrings) {
    FmpControlBlock idcb = open("s.txt", 4, "RWOC");
    int ier = -1;
    FmpWriteString(idcb, ier, "   ");
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(idcb[fmpWord6], 0);
    const std::string thirty = "0123456789abcdefghijklmnopqrst";
    FmpWriteString(idcb, ier, thirty + "    ");
    EXPECT_EQ(idcb[fmpWord6], 30);
    FmpWriteString(idcb, ier, "tail");
    FmpWriteString(idcb, ier, std::string(32768, 'q'));
    EXPECT_EQ(ier, -2);
    EXPECT_EQ(idcb[fmpWord6], 4);
    EXPECT_EQ(console.lines(), Lines{"  FmpWriteString error:character >32767 in argument"});
    console.clear();

    FmpRewind(idcb);
    std::string text(10, '#');
    FmpReadString(idcb, ier, text);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(text, std::string(10, ' '));
    FmpReadString(idcb, ier, text);
    EXPECT_EQ(text, "0123456789"); // the rest of the record is passed
    FmpReadString(idcb, ier, text);
    EXPECT_EQ(text, "tail      ");
    FmpReadString(idcb, ier, text);
    EXPECT_EQ(ier, -1);
    EXPECT_EQ(text, std::string(10, ' '));
    EXPECT_EQ(console.lines(), Lines{"  FmpReadString error--> -1"});
}

TEST_F(FileRecords, RecordCount) {
    struct Case {
        std::string content;
        bool csv;
        int nrec;
        int ng;
        int word6;
    } cases[] = {
        {"a b\nc d e f g\nh  i j \n", false, 3, 5, 6},
        {"a\tb,c\n\"x\"\"y\"z\n", false, 2, 3, 7}, // TABs and quotes separate, commas do not
        {"a;b;\n", true, 1, 3, 4},                 // the end mark after a final ';' is a field
        {"\n", true, 1, 1, 0},                     // an empty line: one field
        {"a;b;c\n\nx;y\n", true, 3, 3, 3},
        {"", false, 0, 0, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        dir.write("c.txt", c.content);
        FmpControlBlock idcb = open("c.txt", 4);
        idcb[fmpWord6] = -5;
        int nrec = -1, ng = -1;
        (c.csv ? FmpRecordCount_csv : FmpRecordCount)(idcb, nrec, ng);
        EXPECT_EQ(nrec, c.nrec);
        EXPECT_EQ(ng, c.ng);
        EXPECT_EQ(idcb[fmpWord6], c.word6);
        rtl::closeAllUnits();
    }
}

TEST_F(FileRecords, RecordCountLooksAtTenThousandRecords) {
    std::string content;
    for (int i = 0; i < 12000; ++i) content += i < 10000 ? "a\n" : "a b c\n";
    dir.write("many.txt", content);
    FmpControlBlock idcb = open("many.txt", 4);
    int nrec = 0, ng = 0;
    FmpRecordCount(idcb, nrec, ng);
    EXPECT_EQ(nrec, 10000);
    EXPECT_EQ(ng, 1);
    // The file is left after the last record counted.
    std::string line;
    ASSERT_EQ(rtl::readLine(11, line), rtl::statusOk);
    EXPECT_EQ(line, "a b c");
}

TEST_F(FileRecords, FailingTextReadStopsTheProgram) {
    writeType2("v.dat", 0, 1, {});
    FmpControlBlock idcb = open("v.dat", 2);
    idcb[fmpType] = 4; // an unformatted unit read as text
    std::vector<std::int32_t> dat(4);
    int ier = 0;
    EXPECT_THROW(FmpRead(idcb, ier, dat, 4), ProgramStop);
    EXPECT_EQ(ier, 22);
    EXPECT_EQ(console.lines(), Lines{"  FmpRead error:  22"});
    EXPECT_FALSE(rtl::isConnected(11));
}
