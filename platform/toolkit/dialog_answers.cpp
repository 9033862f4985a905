// Tests answer the dialogs and context menus instead of a person: the answers the dialogs look for
// first.
#include "state.h"
#include "testing.h"

namespace toolkit {
using namespace detail;

void replaceFileDialog(FileDialogAnswer answer) {
    std::lock_guard lock(state().answersMutex);
    state().fileDialogAnswer = std::move(answer);
}

void replaceMessageBox(MessageBoxAnswer answer) {
    std::lock_guard lock(state().answersMutex);
    state().messageBoxAnswer = std::move(answer);
}

void replaceQuestionBox(QuestionAnswer answer) {
    std::lock_guard lock(state().answersMutex);
    state().questionAnswer = std::move(answer);
}

void replaceMenu(MenuAnswer answer) {
    std::lock_guard lock(state().answersMutex);
    state().menuAnswer = std::move(answer);
}

} // namespace toolkit
