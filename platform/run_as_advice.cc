// Whom to run as.
#include "platform/run_as_advice.h"

std::string RunAsAdvice(const RunAsTerms& terms, std::string_view examined,
                        std::string_view account_file, std::string_view owner) {
  std::string advice = "run as ";
  advice.append(terms.superuser).append(" or as ");
  // The texts are compared exactly, so the account file named by another path gets the "owner of"
  // wording.
  if (examined == account_file)
    advice.append("the file's owner");
  else
    advice.append("the owner of ").append(examined);
  // The owner follows command directly, so command carries its own separator.
  return advice.append(", e.g. with ").append(terms.command).append(owner);
}
