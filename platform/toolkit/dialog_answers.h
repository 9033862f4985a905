#pragma once
// What may answer a dialog or a context menu instead of a person. The dialogs look for an
// answer first (dialogs.cpp, context_menus.cpp); only tests and benchmarks set one, through
// testing.h, so the players always find none.
#include "toolkit.h"

#include <functional>
#include <vector>

namespace toolkit {

using FileDialogAnswer = std::function<Text(const Text& title, const Text& filter)>;
using MessageBoxAnswer = std::function<void(const Text& title, const Text& text, MessageIcon)>;
using QuestionAnswer = std::function<bool(const Text& title, const Text& text, MessageIcon)>;
// Gets the window and the items, returns the index chosen (-1: dismissed).
using MenuAnswer = std::function<int(int window, const std::vector<MenuItem>& items)>;

} // namespace toolkit
