#pragma once
// Reads the tags of many files on a small pool of worker threads and hands the
// results back, on the thread that owns the pool, in the order the files were
// given. The list's load uses it so that a large folder is read on every core
// while its rows are still filled in the same order as by one thread.

#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/record/file_tag_data.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// What one read of a file gives its row.
struct TRowRead {
  TFileTagData FileTagData;
  TId3v1Tag Id3v1Tag;
  bool Processed = false;
  QString Error;
  // The file's dates, when the load asked for them with the read.
  bool TimesTaken = false;
  qint64 Created = 0;
  qint64 Written = 0;
};

// As many threads as the machine has cores, at most 8: more rarely helps a
// read bound by one disk and only costs memory.
int DefaultLoadThreads();

class TTagReadPool {
public:
  // Reads the file with the given index into Out; called from the workers,
  // so it must be safe to call from several threads at once.
  using TReader = std::function<void(int Index, TRowRead& Out)>;
  // Called on the owning thread for every finished read, in index order.
  using TDeliver = std::function<void(int Index, TRowRead& Read)>;

  // Starts Threads workers (at least one) over the files 0..Count-1. A worker
  // looks at Stop before it takes the next file, so a stop waits for at most
  // the one file each worker is reading.
  TTagReadPool(int Count, int Threads, TReader Reader, const std::atomic<bool>& Stop);
  ~TTagReadPool();
  TTagReadPool(const TTagReadPool&) = delete;
  TTagReadPool& operator=(const TTagReadPool&) = delete;

  // Waits at most TimeoutMs for the next read in order, then delivers every
  // read that is ready in order. When the workers have ended after a stop,
  // the files nobody read are passed over and every read that was done is
  // delivered. Returns the number delivered.
  int DeliverReady(const TDeliver& Deliver, int TimeoutMs);
  // Every read is delivered, or the workers ended on a stop and what they
  // read is delivered.
  bool Finished() const;
  // Waits for the workers to end (after a stop, each finishes its file).
  void Join();

private:
  void Work();

  const int FCount;
  TReader FReader;
  const std::atomic<bool>& FStop;
  std::atomic<int> FNext{0};
  mutable std::mutex FMutex;
  std::condition_variable FReadyCondition;
  std::vector<std::unique_ptr<TRowRead>> FReads; // under FMutex
  int FRunning = 0;                              // under FMutex
  int FDelivered = 0;                            // under FMutex
  std::atomic<int> FDeliveredHint{0};            // the read the owner waits for
  std::vector<std::thread> FThreads;
};
