#include "start_messages.h"

#include <QLatin1StringView>
#include <QString>
#include <QtGlobal>

namespace toolkit::detail {
namespace {

// Qt's own handler, or the one installed before; every message not dropped goes on to it.
QtMessageHandler nextMessageHandler = nullptr;

// Qt's words (QStandardPaths, uncategorised), up to the folder it falls back on.
constexpr QLatin1StringView runtimeFolderNotSet("QStandardPaths: XDG_RUNTIME_DIR not set");

bool isNoNews(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool uncategorised =
        !context.category || QLatin1StringView(context.category) == QLatin1StringView("default");
    return type == QtWarningMsg && uncategorised && message.startsWith(runtimeFolderNotSet);
}

void dropNoNews(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isNoNews(type, context, message)) return;
    if (nextMessageHandler) nextMessageHandler(type, context, message);
}

bool listenerSetsLogging() {
    return qEnvironmentVariableIsSet("QT_LOGGING_RULES") ||
           qEnvironmentVariableIsSet("QT_LOGGING_CONF");
}

} // namespace

void quietenStartMessages() {
    if (nextMessageHandler || listenerSetsLogging()) return;
    nextMessageHandler = qInstallMessageHandler(dropNoNews);
}

} // namespace toolkit::detail
