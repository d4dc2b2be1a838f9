// A password library that lacks MakePassword: what a site's library built
// against the wrong name, or a truncated copy, looks like to the loader.
extern "C" const char* MakePasswd(const char* plain) { return plain; }
