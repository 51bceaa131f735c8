// The editing keys' lines of the help screen held with I, below the instruments' keys, and those of
// the operations at t (X, R).
#pragma once

// Prints them while I is held and H is not (H's own help keeps its place); nothing otherwise.
void drawEditingHelp();
