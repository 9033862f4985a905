/*
 * Turns a file failure into a short Russian phrase, falling back to a general one.
 */
#include "write_failure.h"

#include "text/cp1251.h"

namespace webplayer {

std::string writeFailureText(text::FileFailure failure) {
    // Without a default, compilers can warn about a failure kind not listed here.
    switch (failure) {
    case text::FileFailure::diskFull:
        return "диск полон";
    case text::FileFailure::readOnly:
        return "только для чтения";
    case text::FileFailure::denied:
        return "нет доступа";
    case text::FileFailure::none:
    case text::FileFailure::other:
        break;
    }
    return "ошибка записи";
}

} // namespace webplayer
