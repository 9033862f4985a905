#pragma once
// One application for the whole test program; every test starts with no window, control, image
// or queued event.
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolkit_test {

class Toolkit : public ::testing::Test {
  protected:
    void SetUp() override { toolkit::initialise(); }
    void TearDown() override {
        toolkit::replaceFileDialog({});
        toolkit::replaceMessageBox({});
        toolkit::replaceQuestionBox({});
        toolkit::replaceMenu({});
        toolkit::releaseAll();
        toolkit::initialise();
    }

    // Every event that is waiting now, in order.
    static std::vector<toolkit::Event> drain() {
        std::vector<toolkit::Event> events;
        for (;;) {
            const auto event = toolkit::waitEvent(0);
            if (event.kind == toolkit::eventKind::none) return events;
            events.push_back(event);
        }
    }

    static void openPlain(int number, int width = 200, int height = 150) {
        toolkit::openWindow(number, 10, 10, width, height, "test",
                            toolkit::windowOption::fixedTitle);
    }
};

inline bool isControlEvent(const toolkit::Event& e, int control, int type) {
    return e.kind == toolkit::eventKind::control && e.control == control && e.type == type;
}

} // namespace toolkit_test
