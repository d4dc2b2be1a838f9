// Who besides a file's owner an access control list lets read the file.
#pragma once

#include <windows.h>

// True when an entry that applies to the file itself allows reading its
// contents to anyone but the owner and those who may read every file
// anyway (the system, the administrators), unless an entry before it
// denies the same reading to the same one. A missing list allows everyone
// everything.
bool AccessListLetsOthersRead(const ACL* list, const SID* owner);
