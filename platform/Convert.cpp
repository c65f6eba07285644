#include "platform/Convert.h"

#include "platform/Errors.h"

#include <cstddef>

namespace {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The form in front of the digits: blanks, a sign, a hexadecimal prefix.
struct NumberForm {
    size_t digitsAt = 0;
    bool negative = false;
    bool hex = false;
};

NumberForm readNumberForm(std::string_view text) {
    NumberForm form;
    size_t& i = form.digitsAt;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        form.negative = text[i] == '-';
        ++i;
    }
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        form.hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        form.hex = true;
        i += 2;
    }
    return form;
}

} // namespace

bool TryStrToInt(std::string_view text, int32_t& value) {
    const auto [digitsAt, negative, hex] = readNumberForm(text);
    size_t i = digitsAt;
    const size_t n = text.size();
    if (i == n) return false; // nothing, a sign alone or a prefix alone

    uint64_t magnitude = 0;
    if (hex) {
        // Up to 32 bits of hexadecimal; the sign applies to the 32-bit pattern,
        // so "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1.
        for (; i < n; ++i) {
            const int digit = hexDigitValue(text[i]);
            if (digit < 0) return false;
            magnitude = magnitude * 16 + static_cast<uint64_t>(digit);
            if (magnitude > 0xFFFFFFFFull) return false;
        }
        uint32_t bits = static_cast<uint32_t>(magnitude);
        if (negative) bits = 0u - bits;
        value = static_cast<int32_t>(bits);
        return true;
    }

    const uint64_t limit = negative ? 2147483648ull : 2147483647ull;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > limit) return false;
    }
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                     : static_cast<int32_t>(magnitude);
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

std::string IntToStr(int64_t value) {
    return std::to_string(value);
}

std::string WholeNumberFault(std::string_view text) {
    int32_t value = 0;
    if (TryStrToInt(text, value)) return {};
    // The same form with any number of digits is a number out of range.
    const NumberForm form = readNumberForm(text);
    const bool hex = form.hex;
    size_t i = form.digitsAt;
    const size_t n = text.size();
    bool digits = i < n;
    for (; i < n && digits; ++i)
        digits = hex ? hexDigitValue(text[i]) >= 0 : text[i] >= '0' && text[i] <= '9';
    return digits ? "is out of range (-2147483648 to 2147483647)" : "is not a whole number";
}
