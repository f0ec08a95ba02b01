// The error classes that can reach the user, with their German messages.
// Errors travel as C++ exceptions; the class tree mirrors the one the user
// sees in the report line "ClassName: message".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/platform.h"

namespace sammelbilder {

class Exception {
 public:
  explicit Exception(std::u16string message = {})
      : message_(std::move(message)) {}
  virtual ~Exception() = default;

  virtual std::u16string_view ClassName() const { return u"Exception"; }
  virtual std::u16string_view Message() const { return message_; }

  // The code address at which the error was raised (for the last-resort
  // report); null when it was not raised through Raise().
  const void* raise_address() const { return raise_address_; }
  void set_raise_address(const void* address) { raise_address_ = address; }

 private:
  std::u16string message_;
  const void* raise_address_ = nullptr;
};

#define SAMMELBILDER_ERROR_CLASS(Name, Base)                             \
  class Name : public Base {                                             \
   public:                                                               \
    using Base::Base;                                                    \
    std::u16string_view ClassName() const override { return u"" #Name; } \
  }

SAMMELBILDER_ERROR_CLASS(EHeapException, Exception);
SAMMELBILDER_ERROR_CLASS(EConvertError, Exception);
SAMMELBILDER_ERROR_CLASS(EArgumentError, Exception);
SAMMELBILDER_ERROR_CLASS(EExternal, Exception);
SAMMELBILDER_ERROR_CLASS(EIntError, EExternal);
SAMMELBILDER_ERROR_CLASS(ERangeError, EIntError);
SAMMELBILDER_ERROR_CLASS(EMathError, EExternal);
SAMMELBILDER_ERROR_CLASS(EInvalidOp, EMathError);

#undef SAMMELBILDER_ERROR_CLASS

// Raised for every refused memory request. Its message is a constant, so
// reporting exhausted memory needs no memory.
class EOutOfMemory : public EHeapException {
 public:
  std::u16string_view ClassName() const override { return u"EOutOfMemory"; }
  std::u16string_view Message() const override;
};

class EInOutError : public Exception {
 public:
  EInOutError(IOCode code, std::u16string message)
      : Exception(std::move(message)), code_(code) {}
  std::u16string_view ClassName() const override { return u"EInOutError"; }
  IOCode code() const { return code_; }

 private:
  IOCode code_;
};

// The EInOutError for a recorded I/O code, with the message of its own the
// code has, or "E/A-Fehler <code>".
EInOutError IOErrorForCode(IOCode code);

EConvertError ConvertErrorFor(std::u16string_view text);
ERangeError RangeError();
EInvalidOp InvalidOpError();
EArgumentError ArgumentCountError();

// Throws `error` with the caller's code address recorded in it.
// WebAssembly code has no addresses to read back (and the page no
// last-resort report that would name one): there the address stays null.
template <class Error>
[[noreturn]] __attribute__((noinline)) void Raise(Error error) {
#ifndef __EMSCRIPTEN__
  error.set_raise_address(
      __builtin_extract_return_addr(__builtin_return_address(0)));
#endif
  throw error;
}

}  // namespace sammelbilder
