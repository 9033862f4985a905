#pragma once
// The application object, which turns key presses and wheel turns over the program's windows
// into toolkit events (kinds key and wheel).
#include <QApplication>

#include <memory>

namespace toolkit::detail {

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv);

} // namespace toolkit::detail
