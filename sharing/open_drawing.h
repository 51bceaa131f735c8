// Opening a drawing file: its curves join the set, or a message box says why they cannot.
#pragma once

#include <cstddef>

// Adds the curves of the drawing file at `path` (UTF-8 outside Windows) to the set, within the 200
// curves. On a refusal nothing is added and a box names the line and what is wrong. True if added.
bool openDrawingFile(const char* path);

// The same for a drawing's text already in memory (the page's file picker and link).
bool openDrawingText(const char* text, std::size_t size);
