/*
 * Turns the command line into a ProgramOptions in one pass from left to right, with a reader that
 * hands out each argument once. Errors in a single argument throw during that pass, while rules
 * about combinations wait until every option is known. The numbers stay text here and are only
 * counted.
 */
#include "verteilung/program_options.h"

#include "console/integer_syntax.h"
#include "verteilung/texts.h"

namespace sammelbilder {
namespace {

[[noreturn]] void Refuse(std::u16string message) {
  throw UsageError{std::move(message)};
}

class ArgumentReader {
 public:
  explicit ArgumentReader(const std::vector<std::u16string>& arguments)
      : arguments_(arguments) {}

  bool done() const { return next_ == arguments_.size(); }
  const std::u16string& Take() { return arguments_[next_++]; }
  // The next argument is taken whatever it looks like: "--svg --csv" makes "--csv" the file name.
  const std::u16string& TakeValueOf(const std::u16string& option) {
    if (done()) Refuse(option + std::u16string(texts::kOptionNeedsValue));
    return Take();
  }

 private:
  const std::vector<std::u16string>& arguments_;
  size_t next_ = 0;
};

int32_t PresentCount(const std::u16string& text) {
  std::optional<int32_t> value = ScanInteger(text);
  // The album size is still unread text at this point, so the message names the placeholder ALBUM
  // instead of a limit.
  if (!value) Refuse(std::u16string(texts::kPresentRange) + u"ALBUM");
  return *value;
}

}  // namespace

ProgramOptions ParseProgramOptions(
    const std::vector<std::u16string>& arguments) {
  ProgramOptions options;
  ArgumentReader reader(arguments);
  bool options_ended = false;
  while (!reader.done()) {
    const std::u16string& argument = reader.Take();
    if (options_ended || !argument.starts_with(u"--")) {
      options.numbers.push_back(argument);
    } else if (argument == u"--") {
      options_ended = true;
    } else if (argument == u"--help") {
      options.help = true;
    } else if (argument == u"--version") {
      options.version = true;
    } else if (argument == u"--csv") {
      options.csv = true;
    } else if (argument == u"--svg") {
      options.svg_path = reader.TakeValueOf(argument);
    } else if (argument == u"--vorhanden") {
      options.present = PresentCount(reader.TakeValueOf(argument));
    } else {
      Refuse(std::u16string(texts::kUnknownOption) + argument);
    }
  }
  // Help and version skip the checks below, so "--help x" passes with one number; an unknown
  // option has already thrown in the loop.
  if (options.help || options.version) return options;
  if (options.csv && options.svg_path) Refuse(std::u16string(texts::kCsvOrSvg));
  if (!options.numbers.empty() && options.numbers.size() != 3)
    Refuse(std::u16string(texts::kThreeNumbers));
  return options;
}

}  // namespace sammelbilder
