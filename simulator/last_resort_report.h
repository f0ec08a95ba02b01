// The last resort for an error that escaped the driver's error scope, of
// whatever kind: three lines on standard error and exit code 1.
#pragma once

#include <new>
#include <string_view>

#include "console/console.h"
#include "console/errors.h"
#include "console/platform.h"

namespace sammelbilder {

struct EscapedError {
  std::u16string_view class_name;
  std::u16string_view message;
  const void* address;  // where it was raised
};

// Sets memory aside for the report at process start: should building the
// report run out of memory, it is given back so that the shortage can still
// be reported.
void SetAsideMemoryForTheReport();

// Writes everything pending on the console, then the report of `error`
// (unless the system's handler for unhandled faults takes it over); returns
// the exit code 1.
int ReportEscapedError(Platform& platform, Console& console,
                       const EscapedError& error) noexcept;

// The same for a refused memory request and for an object that is no
// Exception (its class name from the type, no message); both name an
// address inside the caller, which caught them.
int ReportOutOfMemory(Platform& platform, Console& console) noexcept;
int ReportForeignError(Platform& platform, Console& console) noexcept;

// Runs `work`: 0 when it ends normally, else the report of the error that
// escaped it and 1.
template <class Work>
int ReportingEscapedErrors(Platform& platform, Console& console,
                           Work&& work) noexcept {
  try {
    work();
    return 0;
  } catch (const Exception& error) {
    return ReportEscapedError(
        platform, console,
        {error.ClassName(), error.Message(), error.raise_address()});
  } catch (const std::bad_alloc&) {
    return ReportOutOfMemory(platform, console);
  } catch (...) {
    return ReportForeignError(platform, console);
  }
}

}  // namespace sammelbilder
