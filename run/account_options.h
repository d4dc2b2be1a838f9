// The account request that an option list makes, and the refusals that
// need no account file: the run's side of the account update.
#pragma once

#include "account/account_request.h"
#include "platform/string_list.h"

// The request an option list makes, read through the option table. The
// yes/no switches given become YES or NO in the list too. A delete's
// request holds no values.
AccountRequest RequestFromOptions(StringList& options, AccountMode mode);

// What refuses the request before the account file is looked at: 102, 105
// (the detail names the option and the byte) and 106 for a "-p" password
// longer than the password library takes; code 0 when nothing does.
RequestRefusal RefusalBeforeTheFile(const AccountRequest& request);

