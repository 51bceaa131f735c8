// The program's life, written once for every shell: the start-up question, the passes of the
// main loop (render, present or end on Escape, switch on F1) and the exit code.
#pragma once

// Asks whether to run full screen and opens the window; false when the opening failed.
bool startProgram();

enum class PassResult { Continue, Ended, CreationFailed };

// One pass once the event queue is empty: the frame (unless minimised), Escape or present, the
// F1 switch. Ended after Escape; CreationFailed when the switch could not open the new window.
PassResult runFramePass();

// The exit steps: releases the window and returns the exit code.
int endProgram();

// The whole program for a shell whose events can be taken one at a time: start, the loop, the
// exit; returns the exit code.
int runProgram();
