// Work spread over threads. The engine's threads come and go with each piece
// of parallel work; there is no pool that outlives it.
#pragma once

#include <cstddef>
#include <functional>

namespace sammelbilder {

// Calls task(i) once for every i in 0 .. task_count-1, on up to
// `thread_count` threads, the calling thread among them, and returns when all
// calls are done. Tasks are handed out in order of i, one at a time, to
// whichever thread is free. A thread that the system refuses to start leaves
// its share to the others, so the work is done even on the calling thread
// alone. If a task throws, the tasks not yet started are skipped and the
// first exception thrown is rethrown here, after every thread has ended.
void ParallelFor(unsigned thread_count, size_t task_count,
                 const std::function<void(size_t)>& task);

}  // namespace sammelbilder
