// The save queue on a thread of its own: one worker writes the queued saves one after another and
// ends when none is left, so no thread outlives the saves (and a process that forks has none).
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "sharing/save_queue.h"

struct SaveQueueAccess {
  static QueuedSave*& next(QueuedSave* save) { return save->next_; }
};

namespace {

// A list linked through the work itself.
struct SaveList {
  QueuedSave* first = nullptr;
  QueuedSave* last = nullptr;

  void append(QueuedSave* save) {
    SaveQueueAccess::next(save) = nullptr;
    if (last == nullptr) first = save;
    else SaveQueueAccess::next(last) = save;
    last = save;
  }
  QueuedSave* takeFirst() {
    QueuedSave* save = first;
    first = SaveQueueAccess::next(save);
    if (first == nullptr) last = nullptr;
    return save;
  }
  bool empty() const { return first == nullptr; }
};

std::mutex lock;
std::condition_variable changed;
SaveList waiting;   // queued, not yet written; never empty unless the worker is not running
SaveList written;   // written, not yet delivered
bool workerRunning = false;

// Touched by the main thread only. Joined at the end of the process too, should a shell end
// without the program's exit steps: a thread still joinable there would end the process abruptly.
struct Worker {
  std::thread thread;
  ~Worker() {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [] { return !workerRunning; });
    hold.unlock();
    if (thread.joinable()) thread.join();
  }
} worker;

void writeWaiting() {
  std::unique_lock<std::mutex> hold(lock);
  while (!waiting.empty()) {
    QueuedSave* save = waiting.takeFirst();
    hold.unlock();
    save->write();
    hold.lock();
    written.append(save);
    changed.notify_all();
  }
  workerRunning = false;
  changed.notify_all();
}

void joinFinishedWorker() {
  {
    std::lock_guard<std::mutex> hold(lock);
    if (workerRunning) return;
  }
  if (worker.thread.joinable()) worker.thread.join();
}

}  // namespace

void queueSave(QueuedSave* save) {
  bool start = false;
  {
    std::lock_guard<std::mutex> hold(lock);
    waiting.append(save);
    start = !workerRunning;
    workerRunning = true;
  }
  if (!start) return;
  // The worker before has said it ends (it stopped running under the lock), so this join is short.
  if (worker.thread.joinable()) worker.thread.join();
  // std::thread reports a thread the system refuses only by throwing; the save is then written
  // here, in the frame, rather than lost.
  try {
    worker.thread = std::thread(writeWaiting);
  } catch (const std::system_error&) {
    writeWaiting();
    deliverWrittenSaves();
  }
}

void deliverWrittenSaves() {
  SaveList ready;
  {
    std::lock_guard<std::mutex> hold(lock);
    ready = written;
    written = SaveList();
  }
  while (!ready.empty()) {
    QueuedSave* save = ready.takeFirst();
    save->deliver();
    delete save;
  }
  joinFinishedWorker();
}

void finishQueuedSaves() {
  {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [] { return !workerRunning; });
  }
  if (worker.thread.joinable()) worker.thread.join();
  deliverWrittenSaves();
}

bool savesPending() {
  std::lock_guard<std::mutex> hold(lock);
  return workerRunning || !waiting.empty() || !written.empty();
}
