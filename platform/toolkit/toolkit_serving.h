#pragma once
// Template part of toolkit.h: run slow work off the UI thread while the window keeps painting.
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace toolkit {
namespace detail {
// Serves paint and cross-thread calls, but no user input, until done() is true.
void serveUntil(const std::function<bool()>& done);
} // namespace detail

template <class F> auto runWhileServing(F&& work) -> decltype(work()) {
    using Result = decltype(work());
    std::packaged_task<Result()> task(std::forward<F>(work));
    auto future = task.get_future();
    std::thread worker(std::move(task));
    detail::serveUntil(
        [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    worker.join();
    return future.get();
}
} // namespace toolkit
