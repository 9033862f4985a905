#pragma once
// The desktop's peers on a test's session bus (a notification server and a tray's watcher, the
// bus_peers helper of platform/desktop/tests), started beside the test, and what they saw: one
// line of tab-separated fields per thing a program did with them (see bus_peers.cpp).
#include "support/process.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace radiotest {

using PeerLine = std::vector<std::string>; // the fields, the kind ("notify", "item") first

// Every line of the log whose kind is `kind`, in order.
inline std::vector<PeerLine> peerLines(const std::string& log, const std::string& kind) {
    std::ifstream in(log);
    std::vector<PeerLine> lines;
    for (std::string text; std::getline(in, text);) {
        PeerLine fields;
        std::istringstream split(text);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (!fields.empty() && fields.front() == kind) lines.push_back(std::move(fields));
    }
    return lines;
}

class BusPeers {
  public:
    // `binary`: the helper; `log`: the file it writes. Returns once the peers are on the bus
    // (ready() says whether they came).
    BusPeers(const std::string& binary, std::string log)
        : log_(std::move(log)), process_({binary, log_}, false) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ready() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    bool ready() const { return !peerLines(log_, "ready").empty(); }
    std::vector<PeerLine> lines(const std::string& kind) const { return peerLines(log_, kind); }
    void stop() { process_.stop(); }
    const std::string& log() const { return log_; }

  private:
    std::string log_;
    ChildProcess process_;
};

} // namespace radiotest
