#include "console/errno_io_code.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <set>

namespace sammelbilder {
namespace {

// Every errno that a read or write of a standard handle can give, with the
// Windows system error of the same meaning.
struct Translation {
  int error;
  IOCode code;
};

constexpr Translation kTranslations[] = {
    {EISDIR, 1},           // a directory, as Windows answers its read
    {ENOENT, 2},           // file not found
    {EMFILE, 4},           // too many open files
    {ENFILE, 4},           //
    {EACCES, 5},           // access denied
    {EPERM, 5},            //
    {EBADF, 6},            // invalid handle
    {ENOMEM, 8},           // not enough memory
    {EROFS, 19},           // write protected
    {ENXIO, 20},           // the device cannot be found
    {ENODEV, 20},          //
    {ENOMEDIUM, 21},       // device not ready
    {EOPNOTSUPP, 50},      // not supported
    {EINVAL, 87},          // invalid parameter
    {ENOSPC, 112},         // disk full
    {ESPIPE, 132},         // cannot seek on the device
    {EBUSY, 170},          // resource in use
    {EFBIG, 223},          // file too large
    {EPIPE, 232},          // the pipe's reader has gone
    {EINTR, 995},          // operation aborted
    {ECANCELED, 995},      //
    {EFAULT, 998},         // invalid memory access
    {EIO, 1117},           // device I/O error
    {EDEADLK, 1131},       // possible deadlock
    {EDQUOT, 1295},        // quota exceeded
    {EAGAIN, 10035},       // would block
    {EWOULDBLOCK, 10035},  //
    {EDESTADDRREQ, 10039},
    {EMSGSIZE, 10040},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ENETRESET, 10052},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    {ENOBUFS, 10055},
    {ENOTCONN, 10057},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {EHOSTUNREACH, 10065},
};

TEST(IOCodeForErrnoTest, GivesTheWindowsErrorOfTheSameMeaning) {
  for (const Translation& t : kTranslations)
    EXPECT_EQ(IOCodeForErrno(t.error), t.code) << "errno " << t.error;
}

// An errno passed through as it is would read as another Windows error
// (21 "device not ready" for EISDIR, 11 "invalid format" for EAGAIN).
TEST(IOCodeForErrnoTest, AnyOtherErrnoGivesTheGeneralFailure) {
  std::set<int> translated;
  for (const Translation& t : kTranslations) translated.insert(t.error);
  for (int error = 1; error < 4096; ++error) {
    if (translated.count(error) != 0) continue;
    EXPECT_EQ(IOCodeForErrno(error), io_code::kGeneralFailure)
        << "errno " << error;
  }
  EXPECT_EQ(IOCodeForErrno(ENOTTY), 31);
  EXPECT_EQ(IOCodeForErrno(EOVERFLOW), 31);
}

}  // namespace
}  // namespace sammelbilder
