// The tool's own refusals.
#include "run/refusals.h"

namespace {

// Rows run from 101 to 109 in code order, which RefusalTable promises its callers. kExitUsage (0)
// has no row.
constexpr RefusalRow kRefusals[] = {
    {kExitNoAccountFile, "INI File Not Found"},
    {kExitNoUserName, "No username specified"},
    {kExitUserExists, "User Already Exists"},
    {kExitBadMode, "Bad Mode Parameter - Mode not supported."},
    {kExitBadCharacter, "Bad Parameter - Character not allowed."},
    {kExitBadPassword, "Bad Parameter - Password not usable."},
    {kExitBadBatch, "Bad Parameter - Batch not usable."},
    {kExitUserNotFound, "User Not Found"},
    {kExitPasswordMismatch, "Password Does Not Match"},
};

}  // namespace

std::span<const RefusalRow> RefusalTable() { return kRefusals; }

// A linear search over nine rows. A code with no row, 0 included, gives an empty text.
std::string_view RefusalMessage(int code) {
  for (const RefusalRow& row : kRefusals)
    if (row.code == code) return row.message;
  return "";
}
