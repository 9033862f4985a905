#include "page_address.h"

#include "text/characters.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string_view>

namespace webview {
namespace {

using text::startsWithNoCase;

// The path part of a local file address, or nothing when the address is not one.
std::optional<std::string_view> localPath(std::string_view address) {
    if (!startsWithNoCase(address, "file:")) return std::nullopt;
    auto rest = address.substr(5);
    if (startsWithNoCase(rest, "//localhost/"))
        rest.remove_prefix(11);
    else if (rest.substr(0, 3) == "///")
        rest.remove_prefix(2);
    else if (rest.substr(0, 2) == "//")
        return std::nullopt; // another host's file
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    while (rest.size() > 1 && rest[1] == '/')
        rest.remove_prefix(1);
    return rest;
}

QString nativeName(std::string_view path) {
    return QFile::decodeName(QByteArray::fromStdString(std::string(path)));
}

} // namespace

QUrl pageUrl(const std::string& address) {
    if (auto path = localPath(address)) {
        // Written as it is, with nothing escaped; an escaped form is accepted when only that
        // names an existing file.
        QString raw = nativeName(*path);
        if (!QFileInfo::exists(raw)) {
            QUrl decoded = QUrl::fromEncoded(QByteArray("file://") +
                                             QByteArray::fromStdString(std::string(*path)));
            if (decoded.isLocalFile() && QFileInfo::exists(decoded.toLocalFile())) return decoded;
        }
        return QUrl::fromLocalFile(raw);
    }
    return QUrl(QString::fromStdString(address), QUrl::TolerantMode);
}

} // namespace webview
