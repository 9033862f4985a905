#pragma once
// The order of the track list: by name as a file manager shows a folder, so that the stored
// position names the same file from one start to the next whatever order the folder's
// entries come in.
#include "toolkit/packed_texts.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace streamplayer {

// Whether name `a` (UTF-8) comes before `b`: letters in either case alike (Cyrillic too, Ё with
// Е), a run of digits by the number it writes ("2" before "10", of any length), a number
// with fewer leading zeros first when the numbers are equal. Names that differ in nothing
// else are ordered by their characters, so that the order is the same at every scan.
bool comesBefore(std::string_view a, std::string_view b);

// The indexes of `names` in the order of comesBefore; names it does not tell apart go by their
// native names (`nativeName` of the index). For a folder of many thousand names: each name is
// turned once into a key whose bytes compare as the names do, so that most comparisons are a
// comparison of two numbers.
std::vector<std::uint32_t> listOrder(const toolkit::PackedTexts& names,
                                     const std::function<std::string(std::size_t)>& nativeName);

} // namespace streamplayer
