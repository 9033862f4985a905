#pragma once
// What a save of the settings file must leave, worked out from the entries read: the
// program's pairs set in place or added at the end of the top section, everything else as read.
#include "settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace reliability {

using streamplayer::SettingsDocument;
using streamplayer::SettingsEntry;

using Pair = std::pair<std::string, std::string>;

// What a save must leave: the entries read, the program's pairs set in place (the first match
// in the top section) or added at the end of the top section.
inline SettingsDocument expectedAfterSave(SettingsDocument document,
                                          const std::vector<Pair>& writes) {
    const auto inFile = [&](const std::string& s) {
        return document.utf8 ? streamplayer::bytesToUtf8(s) : s;
    };
    for (const auto& [key, value] : writes) {
        auto& entries = document.entries;
        auto it = entries.begin();
        for (; it != entries.end() && it->kind != SettingsEntry::Kind::section; ++it)
            if (it->kind == SettingsEntry::Kind::pair &&
                streamplayer::settingsKeysMatch(it->key, inFile(key)))
                break;
        if (it != entries.end() && it->kind == SettingsEntry::Kind::pair) {
            it->key = inFile(key);
            it->value = inFile(value);
        } else {
            entries.insert(it, {SettingsEntry::Kind::pair, inFile(key), inFile(value)});
        }
    }
    return document;
}

inline void expectSameDocument(const SettingsDocument& actual, const SettingsDocument& expected) {
    EXPECT_EQ(actual.utf8, expected.utf8);
    ASSERT_EQ(actual.entries.size(), expected.entries.size());
    for (std::size_t i = 0; i < actual.entries.size(); ++i) {
        EXPECT_EQ(actual.entries[i].kind, expected.entries[i].kind) << "entry " << i;
        EXPECT_EQ(actual.entries[i].key, expected.entries[i].key) << "entry " << i;
        EXPECT_EQ(actual.entries[i].value, expected.entries[i].value) << "entry " << i;
    }
}

} // namespace reliability
