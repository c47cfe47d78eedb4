// A small pool of worker threads for the independent files of a container:
// the workers take the files in their order, the calling thread waits for
// each file's end in that order, so what it reports (progress, the first
// failure) comes in file order and on its own thread.
//
//   TFileWorkers workers(count, TFileWorkers::DefaultThreads(count));
//   workers.Start([&](int32_t file, int32_t worker) { ... });
//   for (int32_t i = 0; i < count; ++i)
//       if (std::exception_ptr failure = workers.Wait(i)) ...
//
// With one thread or fewer no thread is started: Wait runs each file itself.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TFileWorkers {
public:
    using TWork = std::function<void(int32_t file, int32_t worker)>;

    // The threads for count files: the processors the system reports, at
    // least one and at most kMaxThreads, never more than the files.
    static int32_t DefaultThreads(int32_t count);
    static constexpr int32_t kMaxThreads = 4;

    TFileWorkers(int32_t count, int32_t threads);
    // Stops and joins the workers; nothing runs after it.
    ~TFileWorkers();
    TFileWorkers(const TFileWorkers&) = delete;
    TFileWorkers& operator=(const TFileWorkers&) = delete;

    // The number of workers (work's second argument is below it).
    int32_t Workers() const { return FThreadCount > 1 ? FThreadCount : 1; }
    void Start(TWork work);
    // Waits until the file's work has ended, on the calling thread; its
    // failure, or null. Files from the stop index on end without running.
    std::exception_ptr Wait(int32_t file);
    // Files from this index on are not started any more; the work of those
    // running is asked to end (Stopping).
    void StopFrom(int32_t file);
    // True once the file's work should end early; for the work to ask.
    bool Stopping(int32_t file) const { return file >= FStopFrom.load(); }
    // Ends every worker: each finishes or abandons its file first. Where
    // threads were started, Wait after it only reads a file's outcome.
    void Join();
    // True when the file's work was started (it may have left something behind).
    bool Started(int32_t file) const;
    // For the work of a file that must not run ahead of the calling thread:
    // waits until the calling thread waits for this file (every file before
    // it has ended without failure). False when the file is stopped first.
    bool WaitForTurn(int32_t file);

private:
    void Run(int32_t worker);
    void RunOne(int32_t file, int32_t worker);
    void End(int32_t file, uint8_t state);

    const int32_t FCount, FThreadCount;
    TWork FWork;
    std::vector<std::thread> FThreads;
    std::atomic<int32_t> FNext{0}, FStopFrom{INT32_MAX};
    std::mutex FMutex;
    std::condition_variable FEnded, FTurn;
    int32_t FReached = -1;  // the last file the calling thread waits or waited for
    std::atomic<int32_t> FAwaited{-1};  // the file the calling thread sleeps on, woken at its end alone
    std::vector<std::atomic<uint8_t>> FState;  // per file: waiting, running, ended, skipped
    std::vector<std::exception_ptr> FFailures;  // each set by its file's worker before the file ends
};
