/*
 * Checks what reaches the device, and when, by writing through an OutputChannel to a FakePlatform
 * that keeps the device writes as separate strings. The tests cover the buffer limit, flushing by
 * device type, the choice of code page, and failures. Tests set the recorded code back by hand
 * between steps, since the channel never clears it.
 */
#include "console/output_channel.h"

#include <gtest/gtest.h>

#include "tests/fake_platform.h"

namespace sammelbilder {
namespace {

class OutputChannelTest : public testing::Test {
 protected:
  // Builds the channel at the first call, so a different system code page must be set before that.
  // The device type and the console code page are read later, when the channel opens.
  OutputChannel& Channel() {
    if (!channel_)
      channel_.emplace(platform_, platform_.system_code_page, pending_);
    return *channel_;
  }

  FakePlatform platform_;
  IOCode pending_ = io_code::kNone;
  std::optional<OutputChannel> channel_;
};

TEST_F(OutputChannelTest, WritesInPiecesOf128BytesToAFile) {
  // The 128th byte is the turning point: 127 bytes stay pending, 128 leave in one write, and 129
  // leave one byte behind.
  struct Case {
    size_t size;
    size_t device_writes;
    size_t pending;
  } cases[] = {{127, 0, 127}, {128, 1, 0}, {129, 1, 1}, {256, 2, 0}};
  for (const Case& c : cases) {
    // Each size gets its own platform and channel, so that bytes left pending by one case do not
    // count in the next.
    FakePlatform platform;
    IOCode pending = 0;
    OutputChannel channel(platform, platform.system_code_page, pending);
    channel.WriteText(std::u16string(c.size, u'a'));
    channel.FlushOutput();  // a file is not flushed
    EXPECT_EQ(platform.writes.size(), c.device_writes) << c.size;
    EXPECT_EQ(channel.pending_bytes(), c.pending) << c.size;
    // Checked before the final write, which may be shorter.
    for (const std::string& w : platform.writes) EXPECT_EQ(w.size(), 128u);
    channel.WritePendingOutput();
    EXPECT_EQ(platform.Written(), std::string(c.size, 'a'));
    EXPECT_EQ(pending, io_code::kNone);
  }
}

TEST_F(OutputChannelTest, AppendThatFillsTheFreeRoomWritesAtOnce) {
  Channel().WriteText(std::u16string(100, u'a'));
  Channel().WriteText(std::u16string(28, u'b'));
  ASSERT_EQ(platform_.writes.size(), 1u);
  EXPECT_EQ(platform_.writes[0], std::string(100, 'a') + std::string(28, 'b'));
  EXPECT_EQ(Channel().pending_bytes(), 0u);
}

TEST_F(OutputChannelTest, ConsoleIsFlushedAtEveryLineEndAndFlush) {
  platform_.output_type = DeviceType::kCharacter;
  Channel().WriteText(u"Bilder pro Album: ");
  EXPECT_TRUE(platform_.writes.empty());
  // The prompt has no line end, so without this flush it would stay in the buffer.
  Channel().FlushOutput();
  Channel().WriteText(u"Ergebnis:");
  Channel().WriteLineEnd();
  // The text and its line end share one device write, because WriteLineEnd appends before it
  // flushes.
  EXPECT_EQ(platform_.writes,
            (std::vector<std::string>{"Bilder pro Album: ", "Ergebnis:\r\n"}));
  Channel().FlushOutput();  // nothing pending: no device write
  EXPECT_EQ(platform_.writes.size(), 2u);
}

TEST_F(OutputChannelTest, ChoosesTheCodePageOnceAtOpening) {
  platform_.output_type = DeviceType::kCharacter;
  platform_.console_code_page = kLatin1;
  Channel().WriteText(u"\u00fc");
  platform_.console_code_page = code_page::kUtf8;  // changes later are ignored
  Channel().WriteText(u"\u00fc\u4e2d");
  Channel().WriteLineEnd();
  // Both ü are the single Latin-1 byte, and the character Latin-1 lacks is "?". Had the later
  // change counted, the second ü would be two bytes.
  EXPECT_EQ(platform_.Written(), "\xFC\xFC?\r\n");

  FakePlatform file;  // a file gets the system code page
  // Differs from the system code page so that a wrong choice would show, as one byte instead of
  // two.
  file.console_code_page = kLatin1;
  IOCode pending = 0;
  OutputChannel to_file(file, code_page::kUtf8, pending);
  to_file.WriteText(u"\u00fc");
  to_file.WritePendingOutput();
  EXPECT_EQ(file.Written(), "\xC3\xBC");
}

TEST_F(OutputChannelTest, EmptyTextDoesNotOpenTheChannel) {
  platform_.output_type = DeviceType::kUnknown;
  Channel().WriteText(u"");
  EXPECT_FALSE(Channel().is_open());
  EXPECT_EQ(pending_, io_code::kNone);
  EXPECT_EQ(platform_.type_queries, 0);
}

TEST_F(OutputChannelTest, UnknownDeviceFailsEveryWriteWith105) {
  platform_.output_type = DeviceType::kUnknown;
  Channel().WriteText(u"x");
  EXPECT_EQ(pending_, 105);
  EXPECT_EQ(platform_.closed_handles, 1);
  pending_ = 0;
  Channel().WriteLineEnd();
  EXPECT_EQ(pending_, 105);
  // Each failed opening closes the handle anew, so the count grows with every write.
  EXPECT_EQ(platform_.closed_handles, 2);
  pending_ = 0;
  Channel().FlushOutput();
  Channel().WritePendingOutput();
  EXPECT_EQ(pending_, io_code::kNone);  // a closed channel records nothing
  EXPECT_TRUE(platform_.writes.empty());
}

TEST_F(OutputChannelTest, FailedWriteLosesTheBufferAndTheRestOfTheAppend) {
  platform_.write_error = io_code::kNoData;
  // The first 128 bytes fail, and the other 172 are dropped without a second device write.
  Channel().WriteText(std::u16string(300, u'a'));
  EXPECT_EQ(pending_, io_code::kNoData);
  EXPECT_EQ(Channel().pending_bytes(), 0u);
  platform_.write_error = io_code::kNone;
  pending_ = 0;
  Channel().WriteText(u"next");  // the channel stays open
  Channel().WritePendingOutput();
  // None of the 300 lost bytes turns up late.
  EXPECT_EQ(platform_.Written(), "next");
  EXPECT_EQ(pending_, io_code::kNone);
}

}  // namespace
}  // namespace sammelbilder
