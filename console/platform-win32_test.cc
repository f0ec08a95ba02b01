// The Windows platform layer against the real system services: device
// types and error numbers of real handles, and the system's conversions.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "console/platform.h"

namespace sammelbilder {
namespace {

DeviceHandle AsDevice(HANDLE handle) {
  return reinterpret_cast<DeviceHandle>(handle);
}

// Gives each test a fresh anonymous pipe, both ends held as raw handles. A test that closes an end
// early does so through CloseEnd, because TearDown closes whatever is not null.
class Win32PlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failure here skips the test body, yet TearDown still runs and finds both ends null.
    ASSERT_TRUE(CreatePipe(&read_end_, &write_end_, nullptr, 0));
  }
  void TearDown() override {
    CloseEnd(read_end_);
    CloseEnd(write_end_);
  }
  // Nulls the caller's handle, so a second call does nothing. Closing a stale value again could
  // hit an unrelated handle that has since been given the same number.
  static void CloseEnd(HANDLE& handle) {
    if (handle != nullptr) CloseHandle(handle);
    handle = nullptr;
  }

  Platform& platform_ = HostPlatform();
  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
};

TEST_F(Win32PlatformTest, TellsDeviceTypes) {
  EXPECT_EQ(platform_.QueryDeviceType(AsDevice(read_end_)), DeviceType::kPipe);
  EXPECT_EQ(platform_.QueryDeviceType(AsDevice(nullptr)), DeviceType::kUnknown);
  EXPECT_EQ(platform_.QueryDeviceType(AsDevice(INVALID_HANDLE_VALUE)),
            DeviceType::kUnknown);

  // NUL exists without a console, so the character case holds even when the test run's own output
  // is redirected.
  HANDLE nul =
      CreateFileW(L"NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform_.QueryDeviceType(AsDevice(nul)), DeviceType::kCharacter);
  CloseHandle(nul);

  wchar_t directory[MAX_PATH], path[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, directory), 0u);
  // With 0 as the unique number the call creates the file itself, so the open below has to accept
  // an existing one. The file vanishes when its handle is closed.
  ASSERT_NE(GetTempFileNameW(directory, L"sbt", 0, path), 0u);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(platform_.QueryDeviceType(AsDevice(file)), DeviceType::kFile);
  CloseHandle(file);
}

TEST_F(Win32PlatformTest, ReadsWhatThePipeHolds) {
  DWORD written = 0;
  // Four bytes fit into the pipe, so this write returns before anyone reads. The read then
  // delivers those 4 at once instead of waiting to fill all 128.
  ASSERT_TRUE(WriteFile(write_end_, "12\r\n", 4, &written, nullptr));
  uint8_t buffer[128];
  ReadResult result =
      platform_.ReadDevice(AsDevice(read_end_), buffer, sizeof buffer);
  EXPECT_EQ(result.error, io_code::kNone);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), result.count),
            "12\r\n");
}

TEST_F(Win32PlatformTest, ReportsTheSystemsErrorNumbers) {
  uint8_t buffer[8] = {};
  // Must come before the read: on this blocking pipe an empty read would wait forever while the
  // writing end is open.
  CloseEnd(write_end_);
  EXPECT_EQ(
      platform_.ReadDevice(AsDevice(read_end_), buffer, sizeof buffer).error,
      io_code::kBrokenPipe);
  // The size is 1 because WriteDevice returns kNone for 0 bytes without touching the handle.
  EXPECT_EQ(platform_.WriteDevice(AsDevice(INVALID_HANDLE_VALUE), buffer, 1),
            io_code::kInvalidHandle);
}

TEST_F(Win32PlatformTest, WriteToAPipeWithoutReaderFails) {
  // The write now reports 232, the number that ReadDevice takes for an empty PIPE_NOWAIT pipe; its
  // meaning depends on the direction.
  CloseEnd(read_end_);
  const uint8_t byte = '1';
  EXPECT_EQ(platform_.WriteDevice(AsDevice(write_end_), &byte, 1),
            io_code::kNoData);
}

// A pipe left in PIPE_NOWAIT mode, as a launching process may leave it:
// a read or write that would block waits, and no byte is lost.
class Win32NoWaitPipeTest : public Win32PlatformTest {
 protected:
  // Changes the mode of the end passed and leaves the other blocking, which Drain needs in the
  // tests that switch the write end.
  static void MakeNoWait(HANDLE end) {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    ASSERT_TRUE(SetNamedPipeHandleState(end, &mode, nullptr, nullptr));
  }
  // What the read end delivers, read in small pieces after `pause_ms`,
  // until `limit` bytes or the pipe's end.
  std::string Drain(int pause_ms, size_t limit) {
    // Gives the writer time to fill the pipe, so that it has to wait.
    Sleep(pause_ms);
    std::string bytes;
    char chunk[700];
    DWORD count = 0;
    // The limit is checked before each read, so the result can exceed it: with full chunks, a
    // limit of 1000 stops at 1400. It also ends the loop while the write end is still open, where
    // another read would block.
    while (bytes.size() < limit &&
           ReadFile(read_end_, chunk, sizeof chunk, &count, nullptr))
      bytes.append(chunk, count);
    return bytes;
  }
  IOCode WriteToPipe(const std::string& bytes) {
    return platform_.WriteDevice(AsDevice(write_end_),
                                 reinterpret_cast<const uint8_t*>(bytes.data()),
                                 bytes.size());
  }
  // Bytes that show where a piece went missing or came twice.
  static std::string Numbered(size_t size) {
    // Size 5 gives "0\r\n1\r": whole lines until the size is reached, then a cut.
    std::string bytes;
    for (int line = 0; bytes.size() < size; ++line)
      bytes += std::to_string(line) + "\r\n";
    bytes.resize(size);
    return bytes;
  }
};

TEST_F(Win32NoWaitPipeTest, ReadWaitsForDataThenForTheEnd) {
  MakeNoWait(read_end_);
  // The first pause lets the read meet an empty pipe and go through WaitForPipeData; the second
  // does the same for the read that ends with the pipe.
  std::thread writer([this] {
    Sleep(100);
    DWORD written = 0;
    WriteFile(write_end_, "12\r\n", 4, &written, nullptr);
    Sleep(100);
    CloseEnd(write_end_);
  });
  uint8_t buffer[128];
  ReadResult data =
      platform_.ReadDevice(AsDevice(read_end_), buffer, sizeof buffer);
  EXPECT_EQ(data.error, io_code::kNone);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), data.count), "12\r\n");
  ReadResult end =
      platform_.ReadDevice(AsDevice(read_end_), buffer, sizeof buffer);
  EXPECT_EQ(end.error, io_code::kBrokenPipe);
  // The thread nulls write_end_, so it must finish before TearDown looks at that field. The checks
  // above are EXPECTs, since an early return would destroy a joinable thread and end the program.
  writer.join();
}

TEST_F(Win32NoWaitPipeTest, WriteLargerThanThePipeWaitsForTheReader) {
  MakeNoWait(write_end_);
  const std::string message = Numbered(100000);
  std::string delivered;
  // The write end stays open until TearDown, so the reader stops by the message's size, not by the
  // pipe's end.
  std::thread reader([&] { delivered = Drain(100, message.size()); });
  // Each write that takes nothing halves the piece offered, from 100000 to 50000 to 25000 and on;
  // the numbered lines reveal a slip in that bookkeeping.
  EXPECT_EQ(WriteToPipe(message), io_code::kNone);
  reader.join();
  // Compared as a bool, so a failure prints the two sizes and not both long texts.
  EXPECT_TRUE(delivered == message)
      << delivered.size() << " of " << message.size() << " bytes";
}

TEST_F(Win32NoWaitPipeTest, WriteThatWaitsFailsWhenTheReaderGoes) {
  MakeNoWait(write_end_);
  const std::string message = Numbered(100000);
  std::thread reader([this] {
    // Takes at least 1000 bytes, leaving far more than the pipe can hold, so the write cannot
    // finish before the end closes.
    Drain(100, 1000);
    CloseEnd(read_end_);
  });
  EXPECT_EQ(WriteToPipe(message), io_code::kNoData);
  reader.join();
}

// A pipe in message mode hands a message longer than the read in pieces:
// the read fails with ERROR_MORE_DATA, yet its bytes are data.
TEST(Win32MessagePipeTest, ReadsALongMessageInPieces) {
  // The process id keeps test runs at the same time from sharing a pipe name.
  std::wstring name = L"\\\\.\\pipe\\sammelbilder-platform-test-" +
                      std::to_wstring(GetCurrentProcessId());
  HANDLE server =
      CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND,
                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1,
                       4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  // A handle with read access alone may not change its pipe mode; FILE_WRITE_ATTRIBUTES permits
  // the call below.
  HANDLE client =
      CreateFileW(name.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  // A client end opens in byte mode whatever the server chose, and would then never report
  // ERROR_MORE_DATA.
  DWORD mode = PIPE_READMODE_MESSAGE;
  ASSERT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
  std::string message(200, 'm');
  // Offsets 126 to 129 straddle the 128-byte buffer: "12" ends the first piece and "34" starts the
  // second.
  message.replace(126, 4, "1234");
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(server, message.data(), 200, &written, nullptr));

  uint8_t buffer[128];
  std::string delivered;
  // 200 bytes are 128 with ERROR_MORE_DATA, then the last 72 with plain success.
  for (size_t expected : {128, 72}) {
    ReadResult result =
        HostPlatform().ReadDevice(AsDevice(client), buffer, sizeof buffer);
    EXPECT_EQ(result.error, io_code::kNone);
    EXPECT_EQ(result.count, expected);
    delivered.append(reinterpret_cast<char*>(buffer), result.count);
  }
  EXPECT_EQ(delivered, message);
  CloseHandle(client);
  CloseHandle(server);
}

struct Conversion {
  uint32_t code_page;
  std::u16string text;
  std::string bytes;
};

class Win32ConversionTest : public testing::TestWithParam<Conversion> {};

// A letter that the code page lacks becomes a near one where the system
// knows one, else the code page's default character.
TEST_P(Win32ConversionTest, EncodesAsTheSystemDoes) {
  EXPECT_EQ(HostPlatform().EncodeText(GetParam().code_page, GetParam().text),
            GetParam().bytes);
}

// Code pages 1251 and 866 lack the umlauts and give the bare letters; the hiragana letter has no
// near one in 1252 and gives "?". The literal after \x94 is split because the f's that follow
// would be read as hex digits of the escape.
INSTANTIATE_TEST_SUITE_P(
    CodePages, Win32ConversionTest,
    testing::Values(Conversion{1252, u"Ung\u00fcltig", "Ung\xFCltig"},
                    Conversion{850, u"Ung\u00fcltig", "Ung\x81ltig"},
                    Conversion{437, u"ge\u00f6ffnet",
                               "ge\x94"
                               "ffnet"},
                    Conversion{65001, u"\u00fc", "\xC3\xBC"},
                    Conversion{1251, u"Ung\u00fcltig", "Ungultig"},
                    Conversion{866, u"\u00fc\u00f6", "uo"},
                    Conversion{1252, u"\u3042", "?"},
                    Conversion{1252, u"", ""}));

TEST(Win32DecodeTest, DecodesConsoleBytes) {
  Platform& platform = HostPlatform();
  EXPECT_EQ(platform.DecodeBytes(850, "\x81"), u"\u00fc");
  EXPECT_EQ(platform.DecodeBytes(1252, "\xFC"), u"\u00fc");
  // Four bytes become two UTF-16 units, a surrogate pair.
  EXPECT_EQ(platform.DecodeBytes(65001, "\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(platform.DecodeBytes(932, "\x82\xA0"), u"\u3042");
  EXPECT_TRUE(platform.IsLeadByte(932, 0x82));
  EXPECT_FALSE(platform.IsLeadByte(932, '5'));
  // In 1252 the same byte is a character by itself.
  EXPECT_FALSE(platform.IsLeadByte(1252, 0x82));
}

TEST(Win32ProcessTest, NamesTheProgramAndOffsetsIntoIt) {
  Platform& platform = HostPlatform();
  std::u16string path = platform.ProgramFilePath();
  // Ties the test to the name of the test binary.
  EXPECT_TRUE(path.ends_with(u"\\unit_tests.exe"));

  // The module handle is the load address, where the DOS header lies; e_lfanew leads from it to
  // the headers that bound the code offset.
  auto* image = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  uint32_t offset =
      platform.CodeOffset(reinterpret_cast<const void*>(&HostPlatform));
  EXPECT_GE(offset, nt->OptionalHeader.BaseOfCode);
  EXPECT_LT(offset, nt->OptionalHeader.SizeOfImage);
  // Null yields 0 rather than a wrapped difference from the load address.
  EXPECT_EQ(platform.CodeOffset(nullptr), 0u);
}

}  // namespace
}  // namespace sammelbilder
