// The command line every shell hands over: `--save-dir DIR` and a drawing file to start with.
#pragma once

#include <string>

// Reads the arguments after the program's name: `--save-dir DIR` sets the folder S saves into
// (over the shell's default), any other argument is the drawing to open once the window is up (the
// last one wins). False, with a line for the user in `problem`, when --save-dir has no folder.
bool readProgramArguments(int count, const char* const* arguments, std::string& problem);

// The drawing named on the command line, or empty.
const std::string& startDrawing();
