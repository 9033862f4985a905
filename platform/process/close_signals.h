#pragma once
// Ctrl-C in a terminal, kill, the end of a session: SIGINT, SIGTERM and SIGHUP ask a program of
// ours to close, as its close button does. The signals themselves only note the request; a
// thread of ours hands it to the program, which closes from its own thread.
namespace process {

// From here on SIGINT, SIGTERM and SIGHUP no longer end the process at once: each one is noted
// for whenCloseAsked. First thing in main, while the process has a single thread: a library
// that finds a signal at its default action takes it for itself (the audio output's does, and
// then ignores it). A signal the process was started with ignored (nohup, a background job)
// stays ignored.
void holdCloseSignals();

// Calls `close` on a thread of ours at the first of those signals, also at one that came
// before this call. Meant to end the process; a later signal after a `close` that returned
// calls it again.
void whenCloseAsked(void (*close)());

} // namespace process
