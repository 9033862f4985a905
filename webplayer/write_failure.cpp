/*
 * Turns the reason for a failed file write into a short Russian phrase in cp1251 bytes.
 */
#include "write_failure.h"

#include "text/cp1251.h"

namespace webplayer {

std::string writeFailureText(text::FileFailure failure) {
    switch (failure) {
    case text::FileFailure::diskFull:
        return text::cp("диск полон");
    case text::FileFailure::readOnly:
        return text::cp("только для чтения");
    case text::FileFailure::denied:
        return text::cp("нет доступа");
    // Even none gets the general phrase below, so the result is never empty.
    case text::FileFailure::none:
    case text::FileFailure::other:
        break;
    }
    return text::cp("ошибка записи");
}

} // namespace webplayer
