#pragma once
// Memory a process has freed, given back to the system.
namespace process {

// Hands the system back the pages of memory that the process has freed but its allocator still
// holds, so that a large piece of work that is over (a folder of many thousand names listed and
// ordered) leaves the resident size as if it had not been done. Safe from any thread.
void returnFreedMemory();

} // namespace process
