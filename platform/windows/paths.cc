// Path text on Windows: a directory part ends at a "\" or a ":".
#include "platform/paths.h"

PathStyle NativePathStyle() { return PathStyle::Windows; }
