/*
 * Reads rows on worker threads and hands them to the owning thread in index order. Each worker
 * takes the next index from an atomic counter, reads it without the lock and stores the result in
 * that index's slot under FMutex. DeliverReady takes the run of filled slots that follows
 * FDelivered. The workers wake the owner only when the slot it waits for fills or when the last of
 * them ends.
 */
#include "core/filelist/tag_read_pool.h"

#include <algorithm>
#include <chrono>

int DefaultLoadThreads()
{
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0; the clamp turns that into one thread.
  return int(std::clamp(cores, 1u, 8u));
}

TTagReadPool::TTagReadPool(int Count, int Threads, TReader Reader, const std::atomic<bool>& Stop)
    : FCount(std::max(0, Count)), FReader(std::move(Reader)), FStop(Stop), FReads(size_t(FCount))
{
  // No more threads than files. A count of 0 still starts one thread, which ends at once.
  const int threads = std::clamp(Threads, 1, std::max(1, FCount));
  // Set before any thread starts, so a worker that finishes early decrements the full count.
  FRunning = threads;
  FThreads.reserve(size_t(threads));
  try {
    for (int i = 0; i < threads; ++i)
      FThreads.emplace_back([this] { Work(); });
  } catch (...) {
    // Fewer threads than asked for still read every file.
    std::lock_guard lock(FMutex);
    // Threads that never started are taken off FRunning. With none started, the exception
    // propagates.
    FRunning -= threads - int(FThreads.size());
    if (FThreads.empty())
      throw;
  }
}

TTagReadPool::~TTagReadPool() { Join(); }

void TTagReadPool::Join()
{
  for (std::thread& t : FThreads)
    if (t.joinable())
      t.join();
}

void TTagReadPool::Work()
{
  for (;;) {
    if (FStop.load(std::memory_order_relaxed))
      break;
    // fetch_add hands each index to exactly one worker. Values past FCount only end the loop.
    const int index = FNext.fetch_add(1);
    if (index >= FCount)
      break;
    auto read = std::make_unique<TRowRead>();
    try {
      FReader(index, *read);
    } catch (...) {
      // A reader that throws leaves the row unread instead of ending the program.
      *read = TRowRead();
    }
    std::lock_guard lock(FMutex);
    FReads[size_t(index)] = std::move(read);
    // FDeliveredHint is read here and written in DeliverReady, both under FMutex, so this check
    // sees the owner's current position.
    if (index == FDeliveredHint.load(std::memory_order_relaxed))
      FReadyCondition.notify_one();
  }
  std::lock_guard lock(FMutex);
  --FRunning;
  FReadyCondition.notify_one();
}

int TTagReadPool::DeliverReady(const TDeliver& Deliver, int TimeoutMs)
{
  std::vector<std::pair<int, std::unique_ptr<TRowRead>>> batch;
  {
    std::unique_lock lock(FMutex);
    FReadyCondition.wait_for(lock, std::chrono::milliseconds(std::max(0, TimeoutMs)), [this] {
      // The owner wakes when everything is delivered, when the next slot in order is filled, or
      // when no worker is left to fill it.
      return FDelivered >= FCount || FReads[size_t(FDelivered)] || FRunning == 0;
    });
    const bool ended = FRunning == 0;
    // Example: with slots 0, 1 and 3 filled and workers still running, 0 and 1 are delivered and
    // the loop stops at the gap at 2.
    for (int i = FDelivered; i < FCount; ++i) {
      if (!FReads[size_t(i)]) {
        // A gap is a file a worker still reads, or, once they have all
        // ended, one nobody will read.
        if (!ended)
          break;
        continue;
      }
      batch.emplace_back(i, std::move(FReads[size_t(i)]));
      FDelivered = i + 1;
    }
    // After all workers have ended, unread slots are given up, so Finished becomes true.
    if (ended)
      FDelivered = FCount;
    FDeliveredHint.store(FDelivered, std::memory_order_relaxed);
  }
  // Deliver runs outside the lock so that workers can keep storing reads meanwhile.
  for (auto& [index, read] : batch)
    Deliver(index, *read);
  return int(batch.size());
}

bool TTagReadPool::Finished() const
{
  std::lock_guard lock(FMutex);
  return FDelivered >= FCount;
}
