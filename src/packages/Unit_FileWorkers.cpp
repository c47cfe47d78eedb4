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
    : FCount(count), FThreadCount(std::max(0, std::min(threads, count))), FState(static_cast<size_t>(count), kWaiting),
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
    std::exception_ptr failure;
    try {
        FWork(file, worker);
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(FMutex);
    FFailures[static_cast<size_t>(file)] = failure;
    FState[static_cast<size_t>(file)] = kEnded;
    FEnded.notify_all();
}

void TFileWorkers::Run(int32_t worker) {
    for (;;) {
        const int32_t file = FNext.fetch_add(1);
        if (file >= FCount) return;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (Stopping(file)) {
                FState[static_cast<size_t>(file)] = kSkipped;
                FEnded.notify_all();
                continue;
            }
            FState[static_cast<size_t>(file)] = kRunning;
        }
        RunOne(file, worker);
    }
}

std::exception_ptr TFileWorkers::Wait(int32_t file) {
    if (FThreads.empty()) {
        // No threads: the calling thread does each file when it waits for it.
        FReached = std::max(FReached, file);
        if (FState[static_cast<size_t>(file)] == kWaiting && !Stopping(file)) {
            FState[static_cast<size_t>(file)] = kRunning;
            RunOne(file, 0);
        }
        return FFailures[static_cast<size_t>(file)];
    }
    std::unique_lock<std::mutex> lock(FMutex);
    if (file > FReached) {
        FReached = file;
        FTurn.notify_all();
    }
    FEnded.wait(lock, [&] { return FState[static_cast<size_t>(file)] >= kEnded; });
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
    std::lock_guard<std::mutex> lock(FMutex);
    const uint8_t state = FState[static_cast<size_t>(file)];
    return state == kRunning || state == kEnded;
}
