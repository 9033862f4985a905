#pragma once
// The toolkit's default control font.
#include <QFont>

namespace toolkit::detail {

// The narrow face the windows' boxes were made for, or the closest one installed. Needs the
// application object.
QFont defaultGuiFont();

} // namespace toolkit::detail
