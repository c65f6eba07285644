#pragma once
// The class library's integer conversion: leading blanks, an optional sign,
// "$", "x", "X", "0x" or "0X" for hexadecimal, 32-bit range, nothing after the
// digits. Any other text raises EConvertError "'%s' is not a valid integer value".
#include <cstdint>
#include <string>
#include <string_view>

bool TryStrToInt(std::string_view text, int32_t& value);
int32_t StrToInt(std::string_view text);
std::string IntToStr(int64_t value);

// Why a text that TryStrToInt refuses is refused, for the operator:
// "is out of range (-2147483648 to 2147483647)" for a whole number too large
// for 32 bits, "is not a whole number" for anything else; "" when it converts.
std::string WholeNumberFault(std::string_view text);
