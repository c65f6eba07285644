#include "platform/FloatText.h"

#include "platform/Errors.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace {

constexpr int GeneralPrecision = 15;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool TryStrToFloat(std::string_view text, long double& value) {
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    std::string_view number = text.substr(begin, end - begin);

    // Check the whole form here; from_chars alone would accept "inf", "nan"
    // and hexadecimal floats and stop at the first character it cannot use.
    size_t i = 0;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
        negative = number[i] == '-';
        ++i;
    }
    const size_t mantissa = i;
    size_t digits = 0;
    while (i < number.size() && isDigit(number[i])) { ++i; ++digits; }
    if (i < number.size() && number[i] == '.') {
        ++i;
        while (i < number.size() && isDigit(number[i])) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < number.size() && isDigit(number[i])) { ++i; ++exponentDigits; }
        if (exponentDigits == 0) return false;
    }
    if (i != number.size()) return false;

    // from_chars takes no '+' and reads "1." and ".5" as the class library does.
    const char* first = number.data() + mantissa;
    const char* last = number.data() + number.size();
    long double magnitude = 0;
    const auto result = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

long double StrToFloat(std::string_view text) {
    long double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

std::string FloatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // 15 significant digits, correctly rounded, as d.dddddddddddddde±x.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, GeneralPrecision - 1);
    const std::string_view text(buffer, size_t(result.ptr - buffer));
    const size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (isDigit(c)) digits += c;
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // The class library counts the exponent from 0.ddd: one more than d.ddd's.
    const int pointAt = exponent + 1;
    std::string out = value < 0 ? "-" : "";
    if (pointAt > GeneralPrecision || pointAt < -3) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (pointAt <= 0) {
        out += "0." + std::string(size_t(-pointAt), '0') + digits;
    } else if (size_t(pointAt) >= digits.size()) {
        out += digits + std::string(size_t(pointAt) - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(pointAt)) + "." + digits.substr(size_t(pointAt));
    }
    return out;
}
