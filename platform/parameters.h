// The command line as the system hands it over, and how a raw command line
// is cut into parameters.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Records the process's command line; called once, first thing in main.
// Where the system hands over a raw command line, argc and argv are unused.
void RecordParameters(int argc, char** argv);

// Parameter 0: the full path of the running executable as the system reports
// it, not the word typed to start it.
const std::string& ExecutablePath();

// Parameters 1 to N, in order. Empty parameters are skipped, never counted.
const std::vector<std::string>& CommandParameters();

// Cuts a raw command line into its words, the program-name word first.
// Separators are the characters 1 to 32; a double quote opens a stretch that
// runs to the next double quote (or the end) and is copied unchanged; quoted
// and unquoted stretches join into one word; an empty "" pair standing alone
// makes no word. There is no escape character, and no length limit.
std::vector<std::string> CutCommandLine(std::string_view raw);

// The text a system call puts into a buffer it is given, such as the
// executable's path: fill writes at most size bytes to buffer and returns
// how many, size when the text may have been cut (the buffer then grows and
// fill is called again), or a negative number when it failed: then "" is
// returned, the system's error left as fill left it.
std::string ReadIntoGrowingBuffer(const std::function<long(char* buffer, std::size_t size)>& fill);
