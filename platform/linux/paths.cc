// Path text on POSIX: "/" separates directories.
#include "platform/paths.h"

PathStyle NativePathStyle() { return PathStyle::Posix; }
