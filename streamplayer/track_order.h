#pragma once
// The order of the track list: by name as a file manager shows a folder, so that the stored
// position names the same file from one start to the next whatever order the folder's
// entries come in.
#include <string_view>

namespace streamplayer {

// Whether name `a` (UTF-8) comes before `b`: letters in either case alike (Cyrillic too, Ё with
// Е), a run of digits by the number it writes ("2" before "10", of any length), a number
// with fewer leading zeros first when the numbers are equal. Names that differ in nothing
// else are ordered by their characters, so that the order is the same at every scan.
bool comesBefore(std::string_view a, std::string_view b);

} // namespace streamplayer
