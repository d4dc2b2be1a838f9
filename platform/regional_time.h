// The system's regional date and time settings, read once at start-up.
#pragma once

// Reads the settings; called once by StartPlatform.
void LoadRegionalSettings();
