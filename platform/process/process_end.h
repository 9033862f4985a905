#pragma once
// How a process of ours ends. Some threads are never stopped: the stream player's monitor, the
// web engine's browser threads (they stop only with the application object, which the toolkit
// keeps), connects in flight that cannot be interrupted. The libraries' teardown at exit would
// run under them and crash now and then, so a program ends with endNow, which runs none of it;
// an exit that does tear down first waits for the work that must not be cut off.
namespace process {

// Flushes every std::FILE stream and ends the process at once with `status`: no exit handler,
// static destructor or library teardown runs.
[[noreturn]] void endNow(int status);

// From here on, exit() (or the return from main) ends the process as endNow does, with the
// status exit was given, once the exit handlers registered after this call have run, provided
// `threadsLeft()` then says that threads the teardown would run under are still there. Called
// again, it moves that point to the later call; the last test given is the one asked.
void endAtExitWhile(bool (*threadsLeft)());

// True when an exit now would end the process without its teardown (endAtExitWhile, its test
// true), so that nothing needs to wait for the teardown's sake.
bool endsWithoutTeardown();

// Has exit() run `wait` among its handlers (the last registered first), before the teardown of
// the libraries set up earlier: for work that the teardown must not cut off, waiting a bounded
// time. endNow runs no such wait.
void waitAtExit(void (*wait)());

} // namespace process
