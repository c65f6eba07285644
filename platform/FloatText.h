#pragma once
// The class library's floating-point text conversions, as the prize split uses
// them. Numbers are read in extended (80-bit) precision: leading and trailing
// blanks, an optional sign, digits with an optional '.' and an optional
// exponent; any other text raises EConvertError
// "'%s' is not a valid floating point value". Locale-independent: '.' is the
// decimal separator whatever the desktop's language.
#include <string>
#include <string_view>

bool TryStrToFloat(std::string_view text, long double& value);
long double StrToFloat(std::string_view text);

// The general text form with 15 significant digits: no trailing zeros, no
// decimal point for whole values, no thousands separators; scientific
// ("1.5E20", "1E-5") when the decimal exponent is above 15 or below -4;
// "NAN", "INF" and "-INF" for the special values.
std::string FloatToStr(double value);
