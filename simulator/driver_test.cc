// The driver's handling of errors of every kind, on a scripted platform:
// refused memory and foreign objects, inside and outside the error scope,
// never end the process without a report.
#include "simulator/driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "tests/fake_platform.h"

namespace sammelbilder {
namespace {

// A platform whose arguments are "1 1 1" and on which one chosen service
// fails by throwing, the first `failures` times it is called.
class FailingPlatform : public FakePlatform {
 public:
  enum class Service { kNone, kArguments, kFinalRead, kProgramFilePath };

  Service failing = Service::kNone;
  int failures = 1;
  std::function<void()> fail = [] { throw std::bad_alloc(); };

  std::vector<std::u16string> CommandLineArguments(int, char**) override {
    FailIf(Service::kArguments);
    return {u"1", u"1", u"1"};
  }
  ReadResult ReadDevice(DeviceHandle handle, uint8_t* buffer,
                        size_t capacity) override {
    FailIf(Service::kFinalRead);
    return FakePlatform::ReadDevice(handle, buffer, capacity);
  }
  std::u16string ProgramFilePath() override {
    FailIf(Service::kProgramFilePath);
    return FakePlatform::ProgramFilePath();
  }

 private:
  void FailIf(Service service) {
    if (service == failing && failures > 0) {
      --failures;
      fail();
    }
  }
};

const std::string kReport =
    "Ergebnis:\r\n"
    "Minimale Anzahl an Packungen: 1\r\n"
    "Maximale Anzahl an Packungen: 1\r\n"
    "Durchschnitt: 1\r\n";

const std::string kOutOfMemoryReport =
    "Exception EOutOfMemory in Modul prog.exe bei 1234ABCD.\r\n"
    "Zu wenig Arbeitsspeicher.\r\n\r\n";

TEST(DriverTest, RefusedMemoryForTheArgumentsIsAnErrorLine) {
  FailingPlatform platform;
  platform.failing = FailingPlatform::Service::kArguments;
  EXPECT_EQ(RunProgram(platform, 0, nullptr), 0);
  EXPECT_EQ(platform.Written(), "EOutOfMemory: Zu wenig Arbeitsspeicher\r\n");
  EXPECT_EQ(platform.standard_error, "");
}

TEST(DriverTest, RefusedMemoryAtTheFinalWaitEndsInTheLastResortReport) {
  FailingPlatform platform;
  platform.failing = FailingPlatform::Service::kFinalRead;
  EXPECT_EQ(RunProgram(platform, 0, nullptr), 1);
  EXPECT_EQ(platform.Written(), kReport);
  EXPECT_EQ(platform.standard_error, kOutOfMemoryReport);
}

TEST(DriverTest, RefusedMemoryWhileTheReportIsBuiltIsReportedInstead) {
  // The final wait finds no input (error 6); naming the program for that
  // report runs out of memory once.
  FailingPlatform platform;
  platform.final_read = {"", io_code::kInvalidHandle};
  platform.failing = FailingPlatform::Service::kProgramFilePath;
  EXPECT_EQ(RunProgram(platform, 0, nullptr), 1);
  EXPECT_EQ(platform.Written(), kReport);
  EXPECT_EQ(platform.standard_error, kOutOfMemoryReport);
}

TEST(DriverTest, ObjectsThatAreNoExceptionEscapeWithTheirClassName) {
  struct Case {
    std::function<void()> fail;
    std::string class_name;
  } cases[] = {
      {[] { throw std::runtime_error("x"); }, "runtime_error"},
      {[] { throw std::length_error("x"); }, "length_error"},
      {[] { throw 7; }, "int"},
  };
  for (const Case& c : cases) {
    FailingPlatform platform;
    platform.failing = FailingPlatform::Service::kArguments;
    platform.fail = c.fail;
    EXPECT_EQ(RunProgram(platform, 0, nullptr), 1);
    EXPECT_EQ(platform.Written(), "");
    EXPECT_EQ(platform.standard_error,
              "Exception " + c.class_name +
                  " in Modul prog.exe bei 1234ABCD.\r\n\r\n\r\n");
  }
}

}  // namespace
}  // namespace sammelbilder
