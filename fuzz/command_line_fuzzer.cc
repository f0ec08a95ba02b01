// Splits any command line and checks what every split must give: no token is
// empty or holds a double quote, and the tokens, quoted again and joined,
// split back into themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "fuzz/fuzz_text.h"

namespace sammelbilder {
namespace {

bool NeedsQuotes(const std::u16string& token) {
  for (char16_t c : token)
    if (c <= 32) return true;
  return false;
}

// Each token in double quotes, or only those that hold a blank or a control
// character; a blank and a tab between them.
std::u16string Requote(const std::vector<std::u16string>& tokens,
                       bool quote_all) {
  std::u16string line;
  for (const std::u16string& token : tokens) {
    if (!line.empty()) line += u" \t";
    bool quote = quote_all || NeedsQuotes(token);
    if (quote) line += u'"';
    line += token;
    if (quote) line += u'"';
  }
  return line;
}

void CheckTokens(const std::vector<std::u16string>& tokens) {
  for (const std::u16string& token : tokens) {
    Require(!token.empty(), "no token is empty");
    Require(token.find(u'"') == std::u16string::npos,
            "no token holds a double quote");
    Require(token.find(u'\0') == std::u16string::npos, "no token holds a NUL");
  }
}

}  // namespace
}  // namespace sammelbilder

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sammelbilder;
  std::u16string line = FuzzText(data, size);
  std::vector<std::u16string> tokens = SplitCommandLine(line);
  CheckTokens(tokens);
  Require(SplitCommandLine(Requote(tokens, true)) == tokens,
          "all tokens quoted split back into themselves");
  Require(SplitCommandLine(Requote(tokens, false)) == tokens,
          "tokens quoted where needed split back into themselves");
  return 0;
}
