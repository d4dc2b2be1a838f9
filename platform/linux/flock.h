// Taking an flock without waiting, for the account file, its lock file and
// the log.
#pragma once

#include <string>

// Takes the exclusive flock on fd; false while another open file holds it.
// Any other failure ends the process, naming path.
bool TryFlock(int fd, const std::string& path);
