#pragma once
// The program's text is Windows-1252 bytes; UTF-8 appears only at the widget
// edge and in packets that declare it. Characters outside the code page become "?".
#include <string>
#include <string_view>

std::string cp1252ToUtf8(std::string_view bytes);
std::string utf8ToCp1252(std::string_view utf8);
bool isValidUtf8(std::string_view bytes);
// Whether the code page has a byte for the character.
bool inCp1252(char32_t codePoint);
