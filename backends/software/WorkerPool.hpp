#pragma once
// A small pool of threads that share out the parts of one job, the calling thread among them.
// Its threads are started on first use and then kept, asleep while there is no job (after jobs
// that come back to back, they poll for the next one for a tenth of a millisecond first); they
// are joined when the program ends. Where there are no threads (the browser build), every job runs
// on the calling thread.

#include <functional>

namespace software {

// Runs task(0) to task(count-1), each once, on up to `threads` threads (the caller's counted),
// and returns when all have run. Parts are handed out in order to whichever thread is free, so
// a task must not depend on where or when another runs, and must not throw. A job that finds
// the pool busy with another caller's job runs on its own caller's thread.
void runParts(int count, int threads, const std::function<void(int)>& task);

// The threads a job may use by default: the machine's cores, at most a handful.
int defaultThreads();

}  // namespace software
