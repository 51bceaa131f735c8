// The history of the curve set: every change the editor announces becomes a step that keeps only
// what it changed, and Ctrl+Z / Ctrl+Y walk it back and forth, restoring the curves exactly (the
// same float bits, finished state and order).
#pragma once

#include <cstddef>
#include <cstdint>

// At most this many steps, and about this many bytes for all of them; past either the oldest steps
// go first. The newest step always stays, even alone past the bytes: what it holds is what the
// drawing held a moment ago (the curves K deleted), not a copy.
struct HistoryLimits {
  int32_t steps;
  std::size_t bytes;
};
constexpr HistoryLimits defaultHistoryLimits = {10000, std::size_t{64} << 20};

// From now on every change of the curve set is a step (the program starts it once, at its start).
void startCurveHistory(HistoryLimits limits = defaultHistoryLimits);

// Frees every step, and the curves they keep, and stops listening; at the program's end.
void stopCurveHistory();

// Forgets every step (the curves they keep too), still listening.
void clearCurveHistory();

// Takes the newest done step back, or does again the step undone last. False when there is none,
// or when the memory to restore the curves cannot be had (nothing changes then). Each shows on the
// bottom row what it did.
bool undoCurveChange();
bool redoCurveChange();

bool canUndoCurveChange();
bool canRedoCurveChange();

// What the history holds now: steps that can be undone and redone, and their bytes as counted
// against the limit.
int32_t undoableSteps();
int32_t redoableSteps();
std::size_t historyBytes();

// Whether the newest change could not be kept as a step (memory ran out): the history was emptied,
// and the bottom row said so. Cleared by the next step kept.
bool lastChangeUnrecorded();

// Calls `visit` with the start of every heap block the history holds (its steps and the curves they
// keep): what a check of the heap counts as the history's.
void visitHistoryBlocks(void (*visit)(const void* block, void* context), void* context);
