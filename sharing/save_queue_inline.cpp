// The save queue where the build has no threads (the page): each save is written and delivered
// the moment it is queued, in the frame, as every save was before the queue.
#include "sharing/save_queue.h"

void queueSave(QueuedSave* save) {
  save->write();
  save->deliver();
  delete save;
}

void deliverWrittenSaves() {}
void finishQueuedSaves() {}
bool savesPending() { return false; }
