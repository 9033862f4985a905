#include "status_text.h"

#include <cstdio>

namespace webview {

std::string stateText(PlayerState state) {
    switch (state) {
    case PlayerState::connecting:
        return "Подключение...";
    case PlayerState::playing:
        return "Воспроизведение";
    case PlayerState::stopped:
        return "Остановлено";
    case PlayerState::error:
        return "Ошибка";
    case PlayerState::none:
        break;
    }
    return {};
}

std::string streamTitle(std::string_view metadata) {
    constexpr std::string_view key = "StreamTitle='";
    auto start = metadata.find(key);
    if (start == std::string_view::npos) return {};
    auto value = metadata.substr(start + key.size());
    auto end = value.find("';");
    if (end == std::string_view::npos) end = value.rfind('\'');
    auto title = value.substr(0, end);
    // Servers pad the block with NULs; a title never holds control characters worth showing.
    std::string out;
    for (char c : title) {
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string elapsedText(double seconds) {
    long total = seconds > 0 ? long(seconds) : 0;
    char buffer[32];
    if (total >= 3600)
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld", total / 60, total % 60);
    return buffer;
}

std::string statusLine(PlayerState state, std::string_view title, std::string_view elapsed) {
    std::string line = stateText(state);
    if (!title.empty()) line += ": " + std::string(title);
    if (state == PlayerState::playing) line += "  " + std::string(elapsed);
    return line;
}

std::string failureLine(std::string_view reason) {
    return stateText(PlayerState::error) + ": " + std::string(reason);
}

std::string causeWords(FailureCause cause) {
    switch (cause) {
    case FailureCause::noAnswer:
        return "нет ответа";
    case FailureCause::refused:
        return "отказ сервера";
    case FailureCause::notFound:
        return "не найдено";
    case FailureCause::notAudio:
        return "не аудиопоток";
    case FailureCause::unknown:
        break;
    }
    return {};
}

} // namespace webview
