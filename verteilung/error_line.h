// Text on standard error, in the code page that standard output would
// have on the same device: the console's on a console, the system's in a
// file or a pipe.
#pragma once

#include <string_view>

#include "console/platform.h"

namespace sammelbilder {

void WriteErrorText(Platform& platform, std::u16string_view text);

// The same, ended by CR LF.
void WriteErrorLine(Platform& platform, std::u16string_view text);

}  // namespace sammelbilder
