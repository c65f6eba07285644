#pragma once
// Program paths are written in the program's own form ("\Export\x.xml",
// "//images//x.jpg") after AppDir. nativePath maps them to the file system:
// separators become "/", runs of separators fold into one, and each component
// that does not exist with its exact name is matched without regard to case.
#include <string>
#include <string_view>

std::string nativePath(std::string_view programPath);
// The current working folder, read whole, without a trailing separator
// (but "/" at the root).
std::string currentFolder();
// True when both program paths name one existing file (the same folder entry
// whatever the letter case or separators they are written with).
bool sameFile(std::string_view a, std::string_view b);
