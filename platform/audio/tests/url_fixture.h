#pragma once
// A fixture for network streams against an in-test server on 127.0.0.1: short timeouts, every
// stream opened through it freed at the end, and no worker left behind.
#include "audio/audio.h"
#include "audio/diagnostics.h"
#include "support/stream_server.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace audiotest {

class UrlStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        audio::initialise();
        audio::setConnectTimeout(1500);
        audio::setReconnectWindow(30000);
    }
    void TearDown() override {
        for (auto h : opened_)
            audio::freeStream(h);
        // No decoder thread may be left hanging on a dead server.
        EXPECT_TRUE(waitUntil([] { return audio::diagnostics::runningWorkers() == 0; }, 3000));
    }
    audio::Handle open(const std::string& url) {
        const audio::Handle h = audio::openUrl(url);
        if (h) opened_.push_back(h);
        return h;
    }

    radiotest::StreamServer server_;
    std::vector<audio::Handle> opened_;
};

} // namespace audiotest
