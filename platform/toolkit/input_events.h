#pragma once
// The application object, which turns key presses, wheel turns and requests for a context menu
// over the program's windows into toolkit events (kinds key, wheel and menu).
#include <QApplication>

#include <memory>

namespace toolkit::detail {

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv);

} // namespace toolkit::detail
