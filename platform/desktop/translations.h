#pragma once

namespace desktop {

// Qt's own texts (the buttons and labels of the file dialog and message boxes) in the
// language of the system locale, when Qt's translations for it are installed.
void loadStockDialogTranslations();

} // namespace desktop
