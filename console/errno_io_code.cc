/*
 * Maps an errno to a Windows error number through a single switch that keeps no state. Several
 * errnos may share one number, so the result cannot be turned back into the errno. An errno
 * without a case becomes the general failure.
 */
#include "console/errno_io_code.h"

#include <errno.h>

namespace sammelbilder {
namespace {

// Windows system error numbers, named as winerror.h names them.
enum WindowsError : IOCode {
  // The values are the contract, since the number itself can reach the user: IOErrorForCode prints
  // it when it has no text for it. The enum is based on IOCode, so the constants convert to the
  // return type without a cast.
  kErrorInvalidFunction = 1,
  kErrorFileNotFound = 2,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorInvalidHandle = 6,
  kErrorNotEnoughMemory = 8,
  kErrorWriteProtect = 19,
  kErrorBadUnit = 20,
  kErrorNotReady = 21,
  kErrorNotSupported = 50,
  kErrorInvalidParameter = 87,
  kErrorDiskFull = 112,
  kErrorSeekOnDevice = 132,
  kErrorBusy = 170,
  kErrorFileTooLarge = 223,
  kErrorNoData = 232,
  kErrorOperationAborted = 995,
  kErrorNoAccess = 998,
  kErrorIODevice = 1117,
  kErrorPossibleDeadlock = 1131,
  kErrorDiskQuotaExceeded = 1295,
  // From here on these are Windows Sockets errors, whose numbers start at 10000 and so stay clear
  // of the system errors above.
  kWsaEWouldBlock = 10035,
  kWsaEDestinationAddressRequired = 10039,
  kWsaEMessageSize = 10040,
  kWsaENetworkDown = 10050,
  kWsaENetworkUnreachable = 10051,
  kWsaENetworkReset = 10052,
  kWsaEConnectionAborted = 10053,
  kWsaEConnectionReset = 10054,
  kWsaENoBufferSpace = 10055,
  kWsaENotConnected = 10057,
  kWsaETimedOut = 10060,
  kWsaEConnectionRefused = 10061,
  kWsaEHostUnreachable = 10065,
};

}  // namespace

// ENOENT, for example, gives 2, for which IOErrorForCode has its own text; EPIPE gives 232, which
// it reports as "E/A-Fehler 232".
IOCode IOCodeForErrno(int error) {
  switch (error) {
    case EISDIR:
      // What Windows itself answers to a read of a directory: "incorrect
      // function", this operation is not one for that handle.
      return kErrorInvalidFunction;
    case ENOENT:
      return kErrorFileNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EROFS:
      return kErrorWriteProtect;
    case ENXIO:
    case ENODEV:
      return kErrorBadUnit;
    case ENOMEDIUM:
      return kErrorNotReady;
    case EOPNOTSUPP:
      return kErrorNotSupported;
    case EINVAL:
      return kErrorInvalidParameter;
    case ENOSPC:
      return kErrorDiskFull;
    case ESPIPE:
      return kErrorSeekOnDevice;
    case EBUSY:
      return kErrorBusy;
    case EFBIG:
      return kErrorFileTooLarge;
    case EPIPE:
      return kErrorNoData;
    case EINTR:
    case ECANCELED:
      return kErrorOperationAborted;
    case EFAULT:
      return kErrorNoAccess;
    case EIO:
      return kErrorIODevice;
    case EDEADLK:
      return kErrorPossibleDeadlock;
    case EDQUOT:
      return kErrorDiskQuotaExceeded;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so this case covers both, and a second
    // label for it would not compile there.
    case EAGAIN:
      return kWsaEWouldBlock;
    case EDESTADDRREQ:
      return kWsaEDestinationAddressRequired;
    case EMSGSIZE:
      return kWsaEMessageSize;
    case ENETDOWN:
      return kWsaENetworkDown;
    case ENETUNREACH:
      return kWsaENetworkUnreachable;
    case ENETRESET:
      return kWsaENetworkReset;
    case ECONNABORTED:
      return kWsaEConnectionAborted;
    case ECONNRESET:
      return kWsaEConnectionReset;
    case ENOBUFS:
      return kWsaENoBufferSpace;
    case ENOTCONN:
      return kWsaENotConnected;
    case ETIMEDOUT:
      return kWsaETimedOut;
    case ECONNREFUSED:
      return kWsaEConnectionRefused;
    case EHOSTUNREACH:
      return kWsaEHostUnreachable;
    // Also taken for 0, so call this only after a failure. A new errno needs its own case above,
    // and an entry in the test's table, which expects the general failure for every number it does
    // not list.
    default:
      return io_code::kGeneralFailure;
  }
}

}  // namespace sammelbilder
