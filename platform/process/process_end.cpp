#include "process_end.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace process {
namespace {

// The test of the last endAtExitWhile; nullptr before the first.
std::atomic<bool (*)()>& threadsLeftTest() {
    static std::atomic<bool (*)()> test{nullptr};
    return test;
}

void endWithoutTeardown(int status, void*) {
    if (endsWithoutTeardown()) endNow(status);
}

} // namespace

void endNow(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

void endAtExitWhile(bool (*threadsLeft)()) {
    threadsLeftTest().store(threadsLeft);
    // Registered anew with every call, so that it runs before the teardown of whatever the
    // libraries set up in the meantime.
    on_exit(endWithoutTeardown, nullptr);
}

bool endsWithoutTeardown() {
    const auto test = threadsLeftTest().load();
    return test && test();
}

void waitAtExit(void (*wait)()) {
    std::atexit(wait);
}

} // namespace process
