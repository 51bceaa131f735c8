// The command line every shell hands over: `--save-dir DIR`, `--help`, `--` and the drawings to start with.
#pragma once

#include <string>
#include <vector>

// What a command line asks for, read without acting on it.
struct ProgramArguments {
  enum class Verdict { Run, Help, Refused };
  Verdict verdict = Verdict::Run;
  std::vector<std::string> drawings;  // in the order named
  bool saveFolderGiven = false;
  std::string saveFolder;  // the last --save-dir given, never empty
  std::string problem;     // when refused: one line for the user, without the program's name
};

// Reads the arguments after the program's name (UTF-8). Until `--`, an argument that starts with "-"
// and is more than "-" is an option: `--save-dir DIR` or `--save-dir=DIR` (the last one counts),
// `--help` or `-h`; any other is refused, as are an empty folder, a missing one and an empty file
// name. Every other argument, and every one after `--`, is a drawing. Help wins over what follows it.
ProgramArguments parseProgramArguments(int count, const char* const* arguments);

// Reads the arguments as above and keeps what they ask for: the save folder is set (over the
// shell's default) and the drawings wait for startProgram, which opens them one after another.
// On Help or Refused nothing is kept, and `problem` holds the line to print before the usage.
ProgramArguments::Verdict readProgramArguments(int count, const char* const* arguments, std::string& problem);

// The drawings named on the command line, in order; empty when none.
const std::vector<std::string>& startDrawings();

// The usage text, lines ending in "\n", which --help prints and which follows a refusal's line.
extern const char* const programUsage;
// The exit code of a refused command line; --help ends with 0.
constexpr int usageExitCode = 2;
