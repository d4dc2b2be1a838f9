// The account operations of a run, and the one way every run carries them
// out: a single run is a batch of one.
//
// The operations are checked in order; those before the first one refused
// without the account file are applied, in order, each to the file as the
// ones before it left it, under one lock; then every change is written at
// once, or, when one operation is refused, nothing is. The first operation
// that its own single run would refuse decides the run's exit status and
// error report; the reports of success follow the commit, one line each.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account/account_request.h"
#include "platform/string_list.h"

struct Operation {
  // The batch line it comes from, from 1; 0 for the command line's own.
  std::size_t line = 0;
  // What few operations need, held apart: a batch may hold a great many
  // operations, and most keep neither.
  struct Notes {
    // Its options, parsed and normalised; "-i" names the resolved account
    // file, as the error report shows it. A batch line keeps only what its
    // error report shows and its request does not hold (the group, a mark
    // for a password given; the user and the mode too when it names no
    // mode), and is given the rest when refused; none when its request
    // gives all of that.
    StringList options;
    // What refuses it before the account file is looked at (104, 102, 105,
    // 106), with the cause for standard error; code 0 when nothing does.
    RequestRefusal refusal;
  };
  std::unique_ptr<Notes> notes;
  // What it asks of the account, when it names a mode.
  AccountRequest request;

  // The options kept (see Notes); none when the request gives them.
  const StringList& Options() const;
  // What refuses it before the account file is looked at; null when
  // nothing does.
  const RequestRefusal* Refusal() const;
};

// The code of what refuses the operation before the account file is
// looked at; 0 when nothing does.
int RefusalCodeOf(const Operation& operation);

// The operation an option list makes: the command line's (line 0) or a
// batch line's.
Operation OperationOf(StringList options, std::size_t line);

// Carries out the operations on Run.AccountFileName as one change and
// reports each; batch names the batch as messages show it (empty for the
// command line's operation). Returns when every operation succeeded; a
// refusal ends the process in UsageAndHalt, nothing written. A test run
// ("-t") ends as the real run would, writing nothing.
void RunOperations(std::vector<Operation>& operations, std::string_view batch);

// Ends the run with the operation's refusal: code and cause (empty for
// none), named on standard error, then the error report of its options.
// The hints follow the refusal on standard error (ReportedOptions).
[[noreturn]] void RefuseOperation(const Operation& operation, int code, std::string_view cause,
                                  std::string_view batch, std::span<const std::string> hints = {});
