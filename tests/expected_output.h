// What the program prints, as the end-to-end tests expect it: its texts,
// re-encoded for the target, and the I/O codes that the target records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>

#include "tests/program_runner.h"

namespace sammelbilder {

using testing_support::TargetIsWindows;

// Re-encodes the few non-ASCII letters of the program's texts from UTF-8
// into the code page that the target writes: UTF-8 on POSIX; on Windows
// the ANSI code page 1252 for files and pipes and the OEM code page (the
// same bytes in 437 and 850) for standard error.
inline std::string Encoded(std::string text, bool oem) {
  if (!TargetIsWindows()) return text;
  struct Letter {
    const char* utf8;
    const char* ansi;
    const char* oem;
  } letters[] = {{"\xC3\xA4", "\xE4", "\x84"},
                 {"\xC3\xB6", "\xF6", "\x94"},
                 {"\xC3\xBC", "\xFC", "\x81"},
                 {"\xC3\x84", "\xC4", "\x8E"},
                 {"\xC3\x96", "\xD6", "\x99"},
                 {"\xC3\x9C", "\xDC", "\x9A"},
                 {"\xC3\x9F", "\xDF", "\xE1"},
                 // The German quotation marks; code page 850 has none, and
                 // the system's best fit writes a straight one.
                 {"\xE2\x80\x9E", "\x84", "\""},
                 {"\xE2\x80\x9C", "\x93", "\""}};
  for (const Letter& letter : letters) {
    for (size_t at; (at = text.find(letter.utf8)) != std::string::npos;)
      text.replace(at, std::string_view(letter.utf8).size(),
                   oem ? letter.oem : letter.ansi);
  }
  return text;
}

inline std::string Out(const std::string& text) { return Encoded(text, false); }

inline std::string Report(const std::string& min, const std::string& max,
                          const std::string& average) {
  return "Ergebnis:\r\n"
         "Minimale Anzahl an Packungen: " +
         min +
         "\r\n"
         "Maximale Anzahl an Packungen: " +
         max +
         "\r\n"
         "Durchschnitt: " +
         average + "\r\n";
}

inline const std::string kNoRunLines =
    "Ergebnis:\r\n"
    "Minimale Anzahl an Packungen: 2147483647\r\n"
    "Maximale Anzahl an Packungen: -2147483647\r\n";
inline const std::string kInvalidOp =
    "EInvalidOp: Ung\xC3\xBCltige Gleitkommaoperation\r\n";
inline const std::string kRangeError =
    "ERangeError: Fehler bei Bereichspr\xC3\xBC"
    "fung\r\n";
inline const std::string kArgumentError =
    "EArgumentError: Erwartet werden drei Zahlen: Bilder pro Album, Bilder "
    "pro Packung und Anzahl der Simulationen\r\n";
inline const std::string kPrompts =
    "Bilder pro Album: Bilder pro Packung: anzahl der Simulationen: ";

inline std::string ConvertError(const std::string& text) {
  return "EConvertError: ''" + text +
         "'' ist kein g\xC3\xBCltiger Integer-Wert\r\n";
}

// Byte-for-byte equality of long outputs, told by the first difference
// rather than by printing both.
inline testing::AssertionResult SameBytes(const std::string& actual,
                                          const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = std::mismatch(actual.begin(), actual.end(), expected.begin(),
                            expected.end())
                  .first -
              actual.begin();
  return testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size()
         << ", first difference at byte " << at << ": \""
         << actual.substr(at, 40) << "\" instead of \""
         << expected.substr(at, 40) << "\"";
}

// The last-resort report with its code address masked.
inline std::string MaskedError(std::string error) {
  return std::regex_replace(error, std::regex(" bei [0-9A-F]{8}\\."),
                            " bei ########.");
}

inline std::string UnhandledReport(const std::string& class_name,
                                   const std::string& message) {
  std::string module = TargetIsWindows() ? "sammelbilder.exe" : "sammelbilder";
  return Encoded("Exception " + class_name + " in Modul " + module +
                     " bei ########.\r\n" + message + ".\r\n\r\n",
                 true);
}

// The I/O codes that a missing descriptor or a vanished reader records.
// Under Wine a closed descriptor 0 or 1 is not missing: Wine reuses it for
// files of its own (the current directory, its server connection), which
// cannot be read (1) or written (6). A Linux pipe whose reader has gone
// gives 233 under Wine, where a Windows pipe gives 232. The Windows process
// tests start the program with truly missing handles.
inline std::string ClosedInputCode() { return TargetIsWindows() ? "1" : "6"; }
inline std::string ClosedOutputCode() {
  return TargetIsWindows() ? "6" : "105";
}
inline std::string ReaderGoneCode() {
  return TargetIsWindows() ? "233" : "232";
}

}  // namespace sammelbilder
