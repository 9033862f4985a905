#pragma once
// The font faces the programs name, each drawn from font files the project installs.
#include <QString>
#include <QStringList>

namespace toolkit::detail {

// The family that draws face `name`: the project's font for that name (metric-compatible with
// it), taken from the files the project installs, whatever else fontconfig offers under that
// name; a name the project has no font for gets its sans face. Empty only when none of those
// files can be read. UI thread; needs the application object.
QString familyForFace(const QString& name);

// The families that draw the scripts the named faces lack (CJK, Arabic, ...), from the files
// the project installs, in order; a font takes them after its own family, so that its text is
// drawn whatever the desktop's fontconfig offers. UI thread; needs the application object.
QStringList fallbackFamilies();

// The family a font file declares, once the file is registered with the application; empty
// when it cannot be read. Each file is registered once.
QString registeredFamily(const char* file);

} // namespace toolkit::detail
