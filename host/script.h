// Host scripts: one command a line, "#" starts a comment line.
//
//   create QuenTest.Calc          create the object by ProgID and listen to its events
//   call Add 2 3                  call a method by name (see call_arg.h for arguments)
//   Add 2 3                       the same: a line that is no command is a call
//   get Version                   read a property
//   pump                          run the message loop over what is waiting
//   loop                          run the message loop until it is told to quit
//                                 (closing the SDL window); needs the SDL display
//   screenshot FILE               write the screen as a PNG file
//   release                       release the object
//
// Words are separated by blanks; "double quotes" keep blanks in a word and \" and
// \\ stand for a quote and a backslash inside them.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace quen::host {

// Splits a line into words; false with `error` set for an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// Runs the script to its end or its first failure; the process exit code (0 or 1).
int RunScript(std::istream& script, const std::string& name, std::ostream& out, std::ostream& err);

}  // namespace quen::host
