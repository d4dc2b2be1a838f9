// The option list: parsing, normalising and the list operations.
#include "run/option_list.h"

#include <gtest/gtest.h>

#include "run/run_state.h"

namespace {

// The run state ParseParameters leaves, starting from a fresh one.
RunState ParsedRun(const std::vector<std::string>& parameters) {
  // ParseParameters only appends entries and sets switches to true, so Run is reset first;
  // otherwise each case would see the option list and switches left by the case before.
  Run = RunState{};
  ParseParameters(parameters);
  return Run;
}

// One row of the table: the parameters as typed, the option list's entries expected in list order,
// and the log and quiet switches expected afterwards.
struct ParseCase {
  const char* label;
  std::vector<std::string> parameters;
  std::vector<std::string> entries;  // after normalising
  bool log_switch;
  bool quiet_switch;
};

// Trace for "empty mode then mode": "-m" gives the first "-m" entry, whose value normalises to
// empty and is removed, and the second entry is not revisited, so it keeps "add"; "-MDelete"
// instead becomes "-m=d".
TEST(ParseParameters, BuildsTheNormalisedOptionList) {
  const ParseCase cases[] = {
      {"no parameters", {}, {}, false, false},
      {"-q alone", {"-q"}, {}, false, true},
      {"-l alone", {"-l"}, {}, true, false},
      {"two user names", {"-ujdoe", "-ubob"}, {"-u=jdoe", "-u=bob"}, false, false},
      {"value with equals", {"-u=jdoe", "-pa=b"}, {"-u==jdoe", "-p=a=b"}, false, false},
      {"word without dash", {"x"}, {"x="}, false, false},
      {"mode word", {"-MDelete"}, {"-m=d"}, false, false},
      {"switch upper-cased", {"-etrue"}, {"-e=TRUE"}, false, false},
      {"access alone", {"-a"}, {"-A="}, false, false},
      {"log with a value", {"-l-anything"}, {"-l=-"}, true, false},
      {"empty mode then mode", {"-m", "-madd"}, {"-m=add"}, false, false},
      {"empty switch then switch", {"-e", "-eyes"}, {"-e=yes"}, false, false},
      {"every access entry", {"-ac:\\data,rwl", "-Ad:\\x,r", "-u1"},
       {"-A=C:\\DATA,RWL", "-A=D:\\X,R", "-u=1"}, false, false},
      {"values keep their case", {"-UJDoe", "-pSecret", "-GStaff"},
       {"-u=JDoe", "-p=Secret", "-g=Staff"}, false, false},
      {"case mapping is ASCII only", {"-e\xe9y\xc9", "-a\xe9x"},
       {"-e=\xe9Y\xc9", "-A=\xe9X"}, false, false},
      {"one-character word", {"-"}, {"-="}, false, false},
      {"quiet with a value", {"-qYes", "-LOG"}, {"-q=y", "-l=o"}, true, true},
      {"only the first switch is normalised", {"-eyes", "-eno"}, {"-e=YES", "-e=no"}, false, false},
      {"test run and batch", {"-T", "-bJobs.txt", "-tx"}, {"-b=Jobs.txt", "-t=x"}, false, false},
      {"-s is kept as typed", {"-s", "-Sx"}, {"-s=", "-s=x"}, false, false},
      {"long value kept whole", {"-h" + std::string(300, 'x')}, {"-h=" + std::string(300, 'x')}, false, false},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case starts from a fresh run state, so switches set by an earlier case cannot leak
    // into this one.
    const RunState run = ParsedRun(c.parameters);
    std::vector<std::string> entries;
    // Reads the entries back by index, so the comparison checks their order as well as their text.
    for (std::size_t i = 0; i < run.OptionList.EntryCount(); ++i)
      entries.push_back(run.OptionList.EntryAt(i));
    EXPECT_EQ(entries, c.entries);
    // The switches are compared as well as the entries, because they are set from the parameters
    // as typed, apart from the option list: "-qYes" still sets the quiet switch.
    EXPECT_EQ(run.LogSwitch, c.log_switch);
    EXPECT_EQ(run.QuietSwitch, c.quiet_switch);
  }
}

}  // namespace
