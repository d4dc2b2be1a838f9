// What to say to a user refused for lack of rights on the account file, its
// folder, its lock or the log: whom to run as. Shared text; each system
// finds the owner and says how to run as someone else.
#pragma once

#include <string>
#include <string_view>

// The words of one system.
struct RunAsTerms {
  std::string_view superuser;  // "root", "an administrator"
  std::string_view command;    // what runs a program as a user, before the name
};

// "run as SUPERUSER or as the owner of EXAMINED, e.g. with COMMAND OWNER";
// "the file's owner" when examined is the account file.
std::string RunAsAdvice(const RunAsTerms& terms, std::string_view examined,
                        std::string_view account_file, std::string_view owner);
