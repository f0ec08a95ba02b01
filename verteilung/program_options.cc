/*
 * Sorts the command line into options and plain numbers, both kept as text, and throws UsageError
 * at the first argument that breaks the usage. The main loop and ValueOf draw from the same
 * reader, so an option's value taken from the following argument is consumed there and the loop
 * does not see it again. Checks that concern several arguments together wait until the loop has
 * ended. Whether a number or a value is in range is not decided here.
 */
#include "verteilung/program_options.h"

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
  // Does not check for the end: callers must have seen done() return false first.
  const std::u16string& Take() { return arguments_[next_++]; }

 private:
  // A reference, not a copy, so the vector must outlive the reader and stay unchanged while
  // results of Take are in use.
  const std::vector<std::u16string>& arguments_;
  size_t next_ = 0;
};

// One option as typed: "--name" or "--name=value".
struct OptionText {
  std::u16string name;
  // Nothing when no "=" was typed, but an empty text for "--name="; the two are treated
  // differently.
  std::optional<std::u16string> value;
};

OptionText SplitOption(const std::u16string& argument) {
  // Only the first "=" splits, so "--svg=a=b" has the value "a=b".
  const size_t equals = argument.find(u'=');
  if (equals == std::u16string::npos) return {argument, std::nullopt};
  return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::u16string ValueOf(const OptionText& option, ArgumentReader& reader) {
  if (option.value) {
    if (option.value->empty())
      Refuse(option.name + std::u16string(texts::kOptionNeedsValue));
    return *option.value;
  }
  if (reader.done())
    Refuse(option.name + std::u16string(texts::kOptionNeedsValue));
  // The next argument is taken as it stands, even with a leading minus: "--nachkauf -1" yields the
  // value "-1".
  return reader.Take();
}

void RefuseValue(const OptionText& option) {
  if (option.value)
    Refuse(option.name + std::u16string(texts::kOptionTakesNoValue));
}

}  // namespace

ProgramOptions ParseProgramOptions(
    const std::vector<std::u16string>& arguments) {
  ProgramOptions options;
  ArgumentReader reader(arguments);
  bool options_ended = false;
  while (!reader.done()) {
    const std::u16string& argument = reader.Take();
    if (!options_ended && argument == u"-h") {
      options.help = true;
      continue;
    }
    // A single minus does not make an option: "-5" is kept among the numbers, and after "--" so is
    // everything else, "-h" included.
    if (options_ended || !argument.starts_with(u"--")) {
      options.numbers.push_back(argument);
      continue;
    }
    if (argument == u"--") {
      options_ended = true;
      continue;
    }
    const OptionText option = SplitOption(argument);
    if (option.name == u"--help") {
      RefuseValue(option);
      options.help = true;
    } else if (option.name == u"--version") {
      RefuseValue(option);
      options.version = true;
    } else if (option.name == u"--csv") {
      // The value only after "=": a number after --csv stays a number.
      options.csv = option.value.value_or(std::u16string(kStandardOutputName));
      if (options.csv->empty())
        Refuse(option.name + std::u16string(texts::kOptionNeedsValue));
    } else if (option.name == u"--svg") {
      // When an option is repeated, the later value replaces the earlier one.
      options.svg = ValueOf(option, reader);
    } else if (option.name == u"--vorhanden") {
      options.present = ValueOf(option, reader);
    } else if (option.name == u"--klassen") {
      options.classes = ValueOf(option, reader);
    } else if (option.name == u"--ohne-doppelte") {
      RefuseValue(option);
      options.without_doubles = true;
    } else if (option.name == u"--preis") {
      options.pack_price = ValueOf(option, reader);
    } else if (option.name == u"--nachkauf") {
      options.order_rest = ValueOf(option, reader);
    } else if (option.name == u"--einzelpreis") {
      options.picture_price = ValueOf(option, reader);
    } else if (option.name == u"--sammler") {
      options.collectors = ValueOf(option, reader);
    } else if (option.name == u"--packungen") {
      options.packs = ValueOf(option, reader);
    } else if (option.name == u"--startwert") {
      options.start_seed = ValueOf(option, reader);
    } else if (option.name == u"--ohne-histogramm") {
      RefuseValue(option);
      options.without_histogram = true;
    } else {
      Refuse(std::u16string(texts::kUnknownOption) + option.name);
    }
  }
  // Help or version skips the checks below, so "--help 5" passes, but an unknown option has
  // already been refused in the loop.
  if (options.help || options.version) return options;
  // An option that was not given compares unequal to the name, so this needs both to be set.
  if (options.csv == kStandardOutputName && options.svg == kStandardOutputName)
    Refuse(std::u16string(texts::kBothOnStandardOutput));
  if (!options.numbers.empty() && options.numbers.size() != 3)
    Refuse(std::u16string(texts::kThreeNumbers));
  return options;
}

}  // namespace sammelbilder
