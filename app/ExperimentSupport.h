// What the commands share beside their options: the checks of their
// output names, writing a text whole or to stdout, and what they say of
// the files they read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "app/ProgressBar.h"
#include "net/DataFiles.h"
#include "net/Real6.h"

namespace alg {

// The output files' names: none empty, none one of the inputs, none the
// same file as another, none an existing network or pattern file. Without
// a complaint, outputs holds them judged, to be written when the work is
// done.
std::optional<std::string> CheckOutputNames(RunOutputs& outputs, std::initializer_list<RunFile> names,
                                            std::initializer_list<RunFile> inputs);

// Every --patterns value that names a folder replaced by the folder's
// pattern files (names ending in .pad, in any letter case), in the byte
// order of their names as `ls` lists them in the C locale; a file stays
// as it is. A folder without a pattern file is the complaint.
Complaint ExpandPatternFolders(std::vector<std::string>& names);

// The digits of every pattern file, each read once, one set a file in one
// array, in the order of the names.
std::vector<PatternSet> LoadPatternSets(const std::vector<std::string>& files);

// A text written to standard output as a save writes a stream.
void WriteStandardOutput(const std::string& text);

// A file read although it plainly is of another kind (PatternFileNote):
// the note once on stderr, "algarismos: warning: NOTE". Nothing for an
// empty note.
void SayFileNote(const std::string& note);

// Without --patterns, a command takes the pattern file of the network's
// name. When there is no such file: its run-time error line, then a line
// of who's saying where the file was looked for and how to name another;
// returns the exit code, 2. Nothing when it is there or --patterns was
// given.
std::optional<int> SayMissingPatterns(std::string_view who, const ParsedOptions& parsed, const std::string& netFile,
                                      const std::string& patternFile);

// The lines of another command's text file, without their line ends (a
// carriage return before one too).
std::vector<std::string> TextLines(const std::string& text);

// A file's name as it is on disk, for a chart's subtitle and a CSV's
// comment: "DIGITOS.pad" for the "DIGITOS.PAD" that found it
// (LookUpFileName); the name as given when nothing is there.
std::string NameOnDisk(const std::string& name);

// A percentage of total, 0 when total is 0.
double Percent(int part, int total);

// A Real6 setting as the files show it: "0", "-0.25", "0.05".
std::string FormatSetting(long double v);

}  // namespace alg
