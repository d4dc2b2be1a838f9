// Account files for the whole-program cases: large ones, and comparing them.
#pragma once

#include <gtest/gtest.h>

#include <string>

// An account file of n accounts user0 ... user<n-1>, twelve keys each, CR LF.
inline std::string ManyAccounts(int n) {
  std::string text = "; accounts\r\n[GLOBAL]\r\nVersion=1\r\n";
  for (int i = 0; i < n; ++i) {
    const std::string user = "user" + std::to_string(i);
    text += "\r\n[USER=" + user + "]\r\nGroup=staff\r\nPassword=$6$salt$" + std::string(86, 'h') +
            "\r\nHomedir=/srv/" + user +
            "\r\nEnable=YES\r\nHideHidden=NO\r\nRelPaths=YES\r\nAlwaysAllowLogin=NO\r\n"
            "OneLoginPerIP=NO\r\nLoginMesFile=/srv/motd\r\naccess1=/SRV/" + user +
            ",RWMLCDP\r\naccess2=/SRV/PUBLIC,RL\r\ntarvex=1\r\n";
  }
  return text;
}

// Compares two files' bytes; on a difference says where, without printing
// the whole of them.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure()
         << "the file has " << actual.size() << " bytes, expected " << expected.size()
         << "; they differ from byte " << at << ": "
         << ::testing::PrintToString(actual.substr(at, 60)) << " instead of "
         << ::testing::PrintToString(expected.substr(at, 60));
}
