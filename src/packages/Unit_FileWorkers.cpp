// The worker threads of a container's files.
#include "packages/Unit_FileWorkers.h"

#include <algorithm>

namespace {
enum : uint8_t { kWaiting, kRunning, kEnded, kSkipped };
}

int32_t TFileWorkers::DefaultThreads(int32_t count) {
    const auto processors = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::max(1, std::min({processors, kMaxThreads, count}));
}

TFileWorkers::TFileWorkers(int32_t count, int32_t threads)
    : FCount(count), FThreadCount(std::max(0, std::min(threads, count))), FState(static_cast<size_t>(count)),
      FFailures(static_cast<size_t>(count)) {}

TFileWorkers::~TFileWorkers() {
    StopFrom(0);
    Join();
}

void TFileWorkers::Start(TWork work) {
    FWork = std::move(work);
    if (FThreadCount <= 1) return;
    for (int32_t w = 0; w < FThreadCount; ++w) {
        try {
            FThreads.emplace_back([this, w] { Run(w); });
        } catch (const std::system_error&) {
            break;  // the threads started so far take every file
        }
    }
}

void TFileWorkers::RunOne(int32_t file, int32_t worker) {
    try {
        FWork(file, worker);
    } catch (...) {
        FFailures[static_cast<size_t>(file)] = std::current_exception();
    }
    End(file, kEnded);
}

void TFileWorkers::End(int32_t file, uint8_t state) {
    // The workers take no lock for a file the calling thread is not waiting
    // for: a worker that sleeps on a lock wakes on another processor, away
    // from its caches.
    FState[static_cast<size_t>(file)].store(state);
    if (FAwaited.load() == file) {
        { std::lock_guard<std::mutex> lock(FMutex); }  // the caller is asleep or sees the state
        FEnded.notify_one();
    }
}

void TFileWorkers::Run(int32_t worker) {
    for (;;) {
        const int32_t file = FNext.fetch_add(1);
        if (file >= FCount) return;
        if (Stopping(file)) {
            End(file, kSkipped);
            continue;
        }
        FState[static_cast<size_t>(file)].store(kRunning);
        RunOne(file, worker);
    }
}

std::exception_ptr TFileWorkers::Wait(int32_t file) {
    if (FThreads.empty()) {
        // No threads: the calling thread does each file when it waits for it.
        FReached = std::max(FReached, file);
        if (FState[static_cast<size_t>(file)].load() == kWaiting && !Stopping(file)) {
            FState[static_cast<size_t>(file)].store(kRunning);
            RunOne(file, 0);
        }
        return FFailures[static_cast<size_t>(file)];
    }
    std::unique_lock<std::mutex> lock(FMutex);
    if (file > FReached) {
        FReached = file;
        FTurn.notify_all();
    }
    FAwaited.store(file);
    FEnded.wait(lock, [&] { return FState[static_cast<size_t>(file)].load() >= kEnded; });
    FAwaited.store(-1);
    return FFailures[static_cast<size_t>(file)];
}

void TFileWorkers::StopFrom(int32_t file) {
    std::lock_guard<std::mutex> lock(FMutex);  // so that a work waiting for its turn sees it
    int32_t current = FStopFrom.load();
    while (file < current && !FStopFrom.compare_exchange_weak(current, file)) {}
    FTurn.notify_all();
}

bool TFileWorkers::WaitForTurn(int32_t file) {
    std::unique_lock<std::mutex> lock(FMutex);
    FTurn.wait(lock, [&] { return FReached >= file || Stopping(file); });
    return !Stopping(file);
}

void TFileWorkers::Join() {
    for (std::thread& t : FThreads)
        if (t.joinable()) t.join();
}

bool TFileWorkers::Started(int32_t file) const {
    const uint8_t state = FState[static_cast<size_t>(file)].load();
    return state == kRunning || state == kEnded;
}
