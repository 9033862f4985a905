#pragma once
// Why a file could not be written, in the few words the player's strip and the list window's
// message show after their own lead-in.
#include "text/native_files.h"

#include <string>

namespace webplayer {

std::string writeFailureText(text::FileFailure failure);

} // namespace webplayer
