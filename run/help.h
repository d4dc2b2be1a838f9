// The help text and the version: what "--help", "-?", "/?" and "--version"
// print, each given alone. The tool refuses these command lines otherwise,
// so answering them changes nothing that works.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class HelpRequest {
  None,     // an ordinary command line
  Help,     // "--help", "-?" or "/?" alone
  Version,  // "--version" alone
};

// What the parameters ask for. Only a command line made of exactly one of
// these words counts: with anything beside it the run goes on as before.
HelpRequest AskedForHelp(const std::vector<std::string>& parameters);

// The help text's lines, without line ends. The account file and the log
// are named where this executable, at executable_path, keeps them.
std::vector<std::string> HelpLines(std::string_view executable_path);

// "tarvex " and the version.
std::string VersionLine();

// Prints the help text or the version line on standard output and ends the
// process with status 0. Never returns.
[[noreturn]] void ShowHelpAndHalt(HelpRequest request);
