// Qt's own dialog texts follow the system's language once the translations are loaded.
#include "desktop/translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(StockDialogs, SpeakRussianOnARussianDesktop) {
    // Before anything of Qt asks for the system's locale.
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    ::setenv("LANG", "ru_RU.UTF-8", 1);
    const std::filesystem::path translations =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString() + "/qtbase_ru.qm";
    if (!std::filesystem::exists(translations))
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    int argc = 1;
    char name[] = "translations_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ASSERT_EQ(QLocale().language(), QLocale::Russian);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    desktop::loadStockDialogTranslations();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Open"), QString::fromUtf8("Открыть"));
}

} // namespace
