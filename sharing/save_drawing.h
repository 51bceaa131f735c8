// S: the drawing, its SVG and its PNG saved side by side under the first free number.
#pragma once

#include <string>

#include "picture/scene_strokes.h"

// The folder S saves into; empty until the shell sets it (then S saves into the working folder).
void setSaveFolder(const std::string& folder);
const std::string& saveFolder();

// Saves splinora-NNN.splinora, .svg and .png (NNN the first number from 001 that none of the three
// names has) from the frame just drawn and not yet presented, and shows on the bottom row what was
// saved where or why nothing was. Each file is written under a temporary name, flushed to the disk and
// then given its final name only where no entry of any kind has it, so a failure leaves no partial file,
// nothing that was there is replaced, and two programs saving at once take two numbers; the drawing
// itself is never touched.
//
// startSave does in the frame only what must be done there: it reads the scene's pixels
// (sharing/scene_pixels.h) and copies the curves, the pointer and the folder, then queues the rest
// (sharing/save_queue.h); the note and the listener come once the files are written, on the main
// thread at the next pass after (deliverWrittenSaves). When the copy finds no memory the note says so
// and nothing else happens. `strokes` are what the instruments drew in the frame, kept as it was
// drawn (the SVG paints them over the curves); the save takes them over, and strokes that could not
// all be kept make it a save without memory too.
void startSave();
void startSave(SceneStrokes&& strokes);
// The whole save at once: startSave, then waiting for it (and any queued before it) and its note.
void saveDrawing();

// Told at the end of every S the paths of exactly the files it saved (none when it failed), so that
// a shell which hands saves on (the page's downloads) takes what this save wrote and nothing else.
// It is told on the main thread after the bottom row's note is set, so it may put a truer note of its
// own there.
using SavedFilesListener = void (*)(const std::string* paths, int count);
void setSavedFilesListener(SavedFilesListener listener);

// For tests: called on the queue's worker as each save begins to write its files (null: nothing),
// so a test can hold a save back and see what the frames and the end do meanwhile.
using SaveWritingHook = void (*)();
void setSaveWritingHook(SaveWritingHook hook);
