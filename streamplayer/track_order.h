#pragma once
// The order of the track list: by name as a file manager shows a folder, so that the stored
// position names the same file from one start to the next whatever order the folder's
// entries come in.
#include "toolkit/packed_texts.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace streamplayer {

// Whether name `a` (UTF-8) comes before `b`: letters in either case alike (Cyrillic too, Ё with
// Е), a run of digits by the number it writes ("2" before "10", of any length), a number
// with fewer leading zeros first when the numbers are equal. Names that differ in nothing
// else are ordered by their characters, so that the order is the same at every scan.
bool comesBefore(std::string_view a, std::string_view b);

// Names put in list order, with what places them among the names of another such list.
struct OrderedNames {
    toolkit::PackedTexts names; // program text
    // Each name turned once into a key whose bytes compare as the names do, and its first
    // bytes as one number: most comparisons are a comparison of two numbers.
    toolkit::PackedTexts keys;
    std::vector<std::uint64_t> leads;
    // The native names of those that are no UTF-8 whole, by index; names that
    // comesBefore does not tell apart go by their native names.
    std::map<std::size_t, std::string> unspelt;
    // The index of the name at each place of the list order; none: the names stand in it.
    std::vector<std::uint32_t> order;

    std::size_t at(std::size_t place) const { return order.empty() ? place : order[place]; }
    std::string nativeName(std::size_t index) const;
};

// The names, with the native names of those that are no UTF-8 by index, put in list order.
OrderedNames orderNames(toolkit::PackedTexts names, std::map<std::size_t, std::string> unspelt);
// The names of several ordered lists standing in one list order (without keys).
OrderedNames mergeOrdered(std::vector<OrderedNames> parts);

} // namespace streamplayer
