#pragma once
// The installation's settings: one INI file in the program folder,
// "\Settings.ini", read once at start-up. Keys are "Group/Name"; a key that is
// missing or empty reads as the fallback.
#include <string>

// Reads AppDir + "\Settings.ini" (a missing file gives every fallback). Called
// once by the start-up; tests call it again after writing their own file.
void LoadSettings(const std::string& appDir);
std::string Setting(const char* key, const std::string& fallback = "");
int SettingInt(const char* key, int fallback);
