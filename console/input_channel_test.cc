/*
 * Checks number reading and line skipping against a FakePlatform whose device reads are scripted
 * chunk by chunk. The tests call ReadInteger and SkipLine as a program prompting for numbers
 * would, then look at the values, the recorded code and sometimes the count of device reads. The
 * channel sets the pending code but never clears it, so tests reset it between steps that are
 * judged apart.
 */
#include "console/input_channel.h"

#include <gtest/gtest.h>

#include "tests/fake_platform.h"

namespace sammelbilder {
namespace {

// Reads may still be queued and device settings changed after construction, because the channel
// opens only at its first look.
struct Reader {
  explicit Reader(std::vector<std::string> chunks,
                  uint32_t system_code_page = code_page::kUtf8) {
    for (std::string& chunk : chunks) platform.reads.push_back({chunk});
    platform.system_code_page = system_code_page;
    channel.emplace(platform, system_code_page, pending);
  }
  FakePlatform platform;
  IOCode pending = io_code::kNone;
  // Declared last, so that it is destroyed before the platform and the code it refers to;
  // optional, so that it can be built after the reads are queued.
  std::optional<InputChannel> channel;
};

struct TypedCase {
  std::string input;
  int32_t value;
  // The code expected after the read: 0 for none, 106 for a token that is no integer.
  IOCode pending;

  friend void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << '"' << c.input << '"';
  }
};

class ReadIntegerTest : public testing::TestWithParam<TypedCase> {};

// Reads one number and the rest of its line, then the next line's number,
// as two prompts would.
TEST_P(ReadIntegerTest, ReadsOneTokenPerPrompt) {
  const TypedCase& c = GetParam();
  Reader reader({c.input + "\r\n99\r\n"});
  EXPECT_EQ(reader.channel->ReadInteger(), c.value);
  EXPECT_EQ(reader.pending, c.pending);
  // Without this, a 106 from the first read would still stand at the last check.
  reader.pending = 0;
  reader.channel->SkipLine();
  EXPECT_EQ(reader.channel->ReadInteger(), 99);
  EXPECT_EQ(reader.pending, io_code::kNone);
}

// In "12 abc" the token ends at the blank; in "12abc" the letters belong to it and it fails.
// Thirty-two zeros and a 5 give 0, because the token is cut before the 5, while forty ones are
// still too large after the cut. "\t-5" works since the channel skips the tab, which ScanInteger
// itself would refuse.
INSTANTIATE_TEST_SUITE_P(
    Typed, ReadIntegerTest,
    testing::Values(TypedCase{"42", 42, 0}, TypedCase{"   42   ", 42, 0},
                    TypedCase{"\r\n\r\n7", 7, 0}, TypedCase{"12 abc", 12, 0},
                    TypedCase{"12 34", 12, 0}, TypedCase{"12abc", 0, 106},
                    TypedCase{"\t-5", -5, 0}, TypedCase{"+ 5", 0, 106},
                    TypedCase{"0x1F", 31, 0}, TypedCase{"$ff", 255, 0},
                    TypedCase{"+42", 42, 0}, TypedCase{"1,5", 0, 106},
                    TypedCase{"3.0", 0, 106}, TypedCase{"2147483648", 0, 106},
                    TypedCase{"-2147483648", INT32_MIN, 0},
                    TypedCase{std::string(32, '0') + "5", 0, 0},
                    TypedCase{std::string(40, '1'), 0, 106},
                    TypedCase{"  \n \t \n7", 7, 0}));

TEST(InputChannelTest, EndOfInputYieldsZeroAndStaysInPlace) {
  Reader reader({"12"});
  EXPECT_EQ(reader.channel->ReadInteger(), 12);  // no line end needed
  EXPECT_EQ(reader.channel->ReadInteger(), 0);
  EXPECT_EQ(reader.channel->ReadInteger(), 0);
  // The first read brings "12"; the second brings nothing and places the byte 26 that later looks
  // find in the buffer.
  EXPECT_EQ(reader.platform.read_calls, 2);  // the end is seen once
  reader.channel->SkipLine();
  EXPECT_EQ(reader.pending, io_code::kNone);
}

TEST(InputChannelTest, ClosedPipeIsEndOfInputWithoutError) {
  Reader reader({});
  reader.platform.final_read = {"", io_code::kBrokenPipe};
  EXPECT_EQ(reader.channel->ReadInteger(), 0);
  reader.channel->SkipLine();
  EXPECT_EQ(reader.pending, io_code::kNone);
}

TEST(InputChannelTest, ByteTwentySixEndsInputUntilSkipLinePassesIt) {
  Reader reader({"5\x1A\r\n7\r\n"});
  // The token stops at the byte 26, although more bytes follow it in the buffer.
  EXPECT_EQ(reader.channel->ReadInteger(), 5);
  EXPECT_EQ(reader.channel->ReadInteger(), 0);  // the byte 26 is not consumed
  reader.channel->SkipLine();                   // steps over it and stops
  EXPECT_EQ(reader.channel->ReadInteger(), 7);
}

TEST(InputChannelTest, AfterThePlacedEndSkipLineReadsTheDeviceAgain) {
  // The empty chunk is a read of no bytes and places an end. SkipLine consumes it, which leaves
  // the buffer used up, so the next look fetches "8\n".
  Reader reader({"", "8\n"});
  EXPECT_EQ(reader.channel->ReadInteger(), 0);
  reader.channel->SkipLine();
  EXPECT_EQ(reader.channel->ReadInteger(), 8);
}

TEST(InputChannelTest, FailedReadRecordsItsCodeAndAsksAgainNextTime) {
  Reader reader({});
  reader.platform.reads.push_back({"", io_code::kInvalidHandle});
  reader.platform.reads.push_back({"3\n"});
  EXPECT_EQ(reader.channel->ReadInteger(), 0);
  EXPECT_EQ(reader.pending, io_code::kInvalidHandle);
  // No end was placed by the failed read, so no SkipLine is needed before this number.
  EXPECT_EQ(reader.channel->ReadInteger(), 3);
}

TEST(InputChannelTest, FailedReadInsideATokenEndsIt) {
  Reader reader({"12"});
  reader.platform.reads.push_back({"", io_code::kAccessDenied});
  // The two digits already taken form a valid token; only the recorded code tells of the failed
  // read.
  EXPECT_EQ(reader.channel->ReadInteger(), 12);
  EXPECT_EQ(reader.pending, io_code::kAccessDenied);

  Reader failing({"1x"});
  failing.platform.reads.push_back({"", io_code::kAccessDenied});
  failing.channel->ReadInteger();
  EXPECT_EQ(failing.pending, 106);  // the scan's failure replaces the code
}

TEST(InputChannelTest, SkipLineEndsAtLfOnly) {
  Reader cr_only({"1\r2\r3\r"});
  EXPECT_EQ(cr_only.channel->ReadInteger(), 1);
  // Finding no LF, this discards 2 and 3 as well and stops at the end of input.
  cr_only.channel->SkipLine();
  EXPECT_EQ(cr_only.channel->ReadInteger(), 0);  // CR alone ends no line

  Reader lf_only({"1\n2\n"});
  lf_only.channel->ReadInteger();
  lf_only.channel->SkipLine();
  EXPECT_EQ(lf_only.channel->ReadInteger(), 2);
}

TEST(InputChannelTest, NumbersAndLinesSpanSmallDeviceReads) {
  // The chunks split a number, the junk, CR from LF and a sign from its digits. Tokens are
  // collected byte by byte, so a refill in the middle changes nothing.
  Reader reader({"1", "2", " ju", "nk\r", "\n", "-", "3", "4\n"});
  EXPECT_EQ(reader.channel->ReadInteger(), 12);
  reader.channel->SkipLine();
  EXPECT_EQ(reader.channel->ReadInteger(), -34);
  EXPECT_EQ(reader.pending, io_code::kNone);
}

TEST(InputChannelTest, LongInputArrivesInPiecesOf128Bytes) {
  Reader reader({std::string(300, ' ') + "77\n"});
  EXPECT_EQ(reader.channel->ReadInteger(), 77);
  // The input has 303 bytes: two full reads of 128 and one of the remaining 47.
  EXPECT_EQ(reader.platform.read_calls, 3);
}

TEST(InputChannelTest, ConsoleInputIsReencodedIntoTheSystemCodePage) {
  // A UTF-8 console in front of a Latin-1 system: "ü" arrives as two bytes
  // and reaches the readers as one; digits and line ends pass unchanged.
  Reader reader({"\xC3\xBC"
                 "1\r\n\xE4\xB8\xAD 9\r\n",
                 "42\n"},
                kLatin1);
  // This must be set before the first read, since the code page is chosen when the channel opens.
  reader.platform.input_type = DeviceType::kCharacter;
  reader.platform.console_code_page = code_page::kUtf8;
  reader.channel->ReadInteger();
  EXPECT_EQ(reader.pending, 106);
  // The last decode is that of the finished token in the system code page; the UTF-8 decodes of
  // its single characters came before it.
  EXPECT_EQ(reader.platform.decoded.back(),
            std::make_pair(kLatin1, std::string("\xFC"
                                                "1")));
  reader.channel->SkipLine();
  reader.pending = 0;
  reader.channel->ReadInteger();  // a character Latin-1 lacks becomes "?"
  EXPECT_EQ(reader.pending, 106);
  // Three bytes arrived and one came out; the blank behind it ended the token.
  EXPECT_EQ(reader.platform.decoded.back().second, "?");
  reader.channel->SkipLine();
  EXPECT_EQ(reader.channel->ReadInteger(), 42);
  EXPECT_EQ(reader.channel->code_page(), code_page::kUtf8);
}

}  // namespace
}  // namespace sammelbilder
