// Regional settings from the LC_TIME locale.
#include "platform/regional_time.h"

void LoadRegionalSettings() {}
