#pragma once

#include <functional>
#include <thread>

// Threads started so that work goes on without them: a caller that is refused
// a thread does that share of the work itself, with the same result.

// Starts `work` on `thread`. Returns false, with `thread` left unstarted, when
// the system refuses a thread (no memory for its stack under an address-space
// limit, a process limit).
bool TryStartThread(std::thread &thread, std::function<void()> work);

// Refuses every thread after `allowed` more have started in this process (a
// negative number: no limit), as a system short of threads would. The
// AAF_THREAD_LIMIT variable sets it when the first thread is asked for. For
// tests.
void LimitThreadStarts(int allowed);

// The processors this process may run on (at least 1): on Linux those its
// affinity allows (taskset, a container), elsewhere all the machine has.
int ProcessorCount();
