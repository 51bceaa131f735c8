// Parsing the command line, the same in every shell.
#include "app/program_arguments.h"

#include <cstring>
#include <utility>

#include "sharing/save_drawing.h"

// Turns the argument list into a verdict, a save folder and a list of drawings, in two stages.
// parseProgramArguments walks the arguments once and touches no shared state; readProgramArguments
// runs it and, only on Run, sets the save folder and fills drawingPaths, which startDrawings then
// hands out. A caller must therefore read the arguments before asking for the drawings.
const char* const programUsage =
    "Usage: splinora [--save-dir DIR] [--] [FILE.splinora]...\n"
    "Draws Bezier and Ferguson curves with the mouse. Each FILE's curves are opened in turn, as if\n"
    "dropped on the window.\n"
    "  --save-dir DIR, --save-dir=DIR  the folder S saves into\n"
    "  -h, --help                      print this text and end\n"
    "  --                              the arguments after it are files, even those that start with \"-\"\n";

namespace {

std::vector<std::string> drawingPaths;

constexpr const char* saveDirOption = "--save-dir";
// Must equal the length of saveDirOption: it bounds the comparison and indexes the character after
// the name.
constexpr std::size_t saveDirLength = 10;

// An argument as the problem line quotes it: control characters would act on the terminal that
// prints it, so they show as "?".
std::string quoted(const char* argument) {
  std::string out = "\"";
  for (const char* c = argument; *c != '\0'; ++c) {
    // Unsigned, because where char is signed the bytes of UTF-8 letters are negative and would
    // pass for control characters.
    const unsigned char byte = static_cast<unsigned char>(*c);
    out += byte < 0x20 || byte == 0x7F ? '?' : *c;
  }
  return out + "\"";
}

ProgramArguments refused(std::string problem) {
  ProgramArguments out;
  out.verdict = ProgramArguments::Verdict::Refused;
  out.problem = std::move(problem);
  return out;
}

}  // namespace

ProgramArguments parseProgramArguments(int count, const char* const* arguments) {
  ProgramArguments out;
  bool optionsEnded = false;
  for (int i = 0; i < count; ++i) {
    const char* argument = arguments[i];
    // An empty argument stops at the first test for '-', so argument[1] is read only after a real
    // character.
    const bool isOption = !optionsEnded && argument[0] == '-' && argument[1] != '\0';
    if (!isOption) {
      if (argument[0] == '\0') return refused("an empty argument names no drawing");
      out.drawings.emplace_back(argument);
      continue;
    }
    if (std::strcmp(argument, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
      ProgramArguments help;
      help.verdict = ProgramArguments::Verdict::Help;
      return help;
    } else if (std::strncmp(argument, saveDirOption, saveDirLength) == 0 &&
               (argument[saveDirLength] == '\0' || argument[saveDirLength] == '=')) {
      // The folder is the next argument whatever it looks like, or what follows the "=".
      const char* folder = nullptr;
      // For "--save-dir=out" index 10 is "=" and the folder starts at 11; "--save-dirs" has "s"
      // there and ends up refused as unknown.
      if (argument[saveDirLength] == '=') {
        folder = argument + saveDirLength + 1;
      } else if (i + 1 < count) {
        // Stepping i consumes the folder, so in "--save-dir -- a" the folder is "--" and options
        // have not ended.
        folder = arguments[++i];
      }
      if (folder == nullptr || folder[0] == '\0') return refused("--save-dir needs a folder");
      out.saveFolderGiven = true;
      out.saveFolder = folder;
    } else {
      return refused("unknown option " + quoted(argument));
    }
  }
  return out;
}

ProgramArguments::Verdict readProgramArguments(int count, const char* const* arguments, std::string& problem) {
  ProgramArguments read = parseProgramArguments(count, arguments);
  // Cleared before the verdict is looked at, so Help or Refused also drops the drawings of an
  // earlier call.
  drawingPaths.clear();
  if (read.verdict != ProgramArguments::Verdict::Run) {
    problem = read.problem;
    return read.verdict;
  }
  if (read.saveFolderGiven) setSaveFolder(read.saveFolder);
  drawingPaths = std::move(read.drawings);
  return read.verdict;
}

const std::vector<std::string>& startDrawings() { return drawingPaths; }
