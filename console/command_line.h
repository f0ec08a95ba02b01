// Cuts a whole command line (one UTF-16 text, the program's own name
// first) into tokens. Blanks and control characters separate tokens; double
// quotes open and close stretches in which they do not; a pair of double
// quotes where a token would begin is no token; there is no escape
// character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sammelbilder {

// Every token up to the first empty one, token 0 (the program) included.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

}  // namespace sammelbilder
