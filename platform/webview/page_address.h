#pragma once
// The address a view is given (program text, UTF-8, as the program builds it) as the URL the engine
// loads. "file://localhost/" + a folder that itself begins with "/" gives two slashes after the
// host; such addresses, and any other local file address, are taken as the file path they name.
#include <QUrl>

#include <string>

namespace webview {

QUrl pageUrl(const std::string& address);

} // namespace webview
