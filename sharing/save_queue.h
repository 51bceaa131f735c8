// The queue of saves being written: each is written after the one before, off the frame where the
// build has threads, and its result is handed back on the main thread in the order S was pressed.
#pragma once

// One save's work. write() runs on the queue's worker and must read nothing the frames change;
// deliver() runs on the main thread once write() has returned, in queue order; then the work is
// deleted there.
class QueuedSave {
 public:
  virtual ~QueuedSave() = default;
  virtual void write() = 0;
  virtual void deliver() = 0;

 private:
  friend struct SaveQueueAccess;
  QueuedSave* next_ = nullptr;  // the queue links its work, so queuing allocates nothing
};

// Takes the work over: written after every save queued before it. Where no worker can run it
// (a build without threads, a thread the system refuses), it is written and delivered at once.
void queueSave(QueuedSave* save);

// Delivers every save written since the last call, in order. Main thread.
void deliverWrittenSaves();

// Waits until every queued save is written, then delivers them all: before the program ends or its
// window goes, so nothing S was pressed for is lost. Main thread.
void finishQueuedSaves();

// Whether any save is queued or being written or waits to be delivered.
bool savesPending();
