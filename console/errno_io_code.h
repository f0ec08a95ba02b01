// POSIX error numbers translated into the Windows system error numbers that
// the messages and the user know, so that an I/O code means the same thing
// on every platform.
#pragma once

#include "console/platform.h"

namespace sammelbilder {

// The I/O code for `error` (an errno value): the Windows system error of
// the same meaning, or io_code::kGeneralFailure when Windows has none.
// EINTR and EAGAIN are answered by retrying and waiting; they get codes here
// only so that no errno ever passes through as a number that means
// something else on Windows.
IOCode IOCodeForErrno(int error);

}  // namespace sammelbilder
