#include "data/ShortDate.h"

#include <cstdio>
#include <ctime>

namespace {

std::string& formatSetting() {
    static std::string format = "dd/mm/yyyy";
    return format;
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : Days[month - 1];
}

bool validDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

int currentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return parts.tm_year + 1900;
}

char lowerLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isDatePart(char c) {
    const char lower = lowerLetter(c);
    return lower == 'd' || lower == 'm' || lower == 'y';
}

int readDigits(std::string_view text, size_t start, size_t count) {
    int value = 0;
    for (size_t i = start; i < start + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

void setShortDateFormat(std::string format) { formatSetting() = std::move(format); }
const std::string& shortDateFormat() { return formatSetting(); }

bool formatPacketDate(std::string_view packetText, std::string& shown) {
    if (packetText.size() < 8 || (packetText.size() > 8 && packetText[8] != 'T')) return false;
    const int year = readDigits(packetText, 0, 4);
    const int month = readDigits(packetText, 4, 2);
    const int day = readDigits(packetText, 6, 2);
    if (!validDate(year, month, day)) return false;

    const std::string& format = shortDateFormat();
    shown.clear();
    for (size_t i = 0; i < format.size();) {
        const char part = lowerLetter(format[i]);
        if (!isDatePart(format[i])) {
            shown += format[i++];
            continue;
        }
        size_t run = 0;
        while (i + run < format.size() && lowerLetter(format[i + run]) == part) ++run;
        i += run;
        char digits[16];
        if (part == 'y')
            std::snprintf(digits, sizeof digits, run <= 2 ? "%02d" : "%04d", run <= 2 ? year % 100 : year);
        else
            std::snprintf(digits, sizeof digits, run >= 2 ? "%02d" : "%d", part == 'd' ? day : month);
        shown += digits;
    }
    return true;
}

bool parseShortDate(std::string_view typed, std::string& packetText) {
    const std::string& format = shortDateFormat();
    char separator = '/';
    for (const char c : format) {
        if (!isDatePart(c) && c != ' ') {
            separator = c;
            break;
        }
    }
    std::string order; // the parts in the format's order, each once
    for (const char c : format)
        if (isDatePart(c) && order.find(lowerLetter(c)) == std::string::npos) order += lowerLetter(c);
    if (order.size() != 3) order = "dmy";

    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);

    int numbers[3] = {0, 0, 0};
    size_t digitCounts[3] = {0, 0, 0};
    size_t count = 0;
    size_t i = 0;
    for (;;) {
        if (count == 3) return false;
        size_t digits = 0;
        int value = 0;
        while (i < typed.size() && typed[i] >= '0' && typed[i] <= '9') {
            if (++digits > 4) return false;
            value = value * 10 + (typed[i++] - '0');
        }
        if (digits == 0) return false;
        numbers[count] = value;
        digitCounts[count] = digits;
        ++count;
        if (i == typed.size()) break;
        // The separator, or a character the format itself puts between the
        // numbers (so that a shown date reads back).
        if (typed[i] != separator && (isDatePart(typed[i]) || format.find(typed[i]) == std::string::npos))
            return false;
        ++i;
    }
    if (count < 2) return false;

    int day = 0, month = 0, year = 0;
    bool yearGiven = false;
    size_t yearDigits = 0;
    size_t k = 0;
    for (const char part : order) {
        // With two numbers the year is left out.
        if (count == 2 && part == 'y') continue;
        if (part == 'd') day = numbers[k];
        if (part == 'm') month = numbers[k];
        if (part == 'y') {
            year = numbers[k];
            yearDigits = digitCounts[k];
            yearGiven = true;
        }
        ++k;
    }
    const int thisYear = currentYear();
    if (!yearGiven) {
        year = thisYear;
    } else if (yearDigits <= 2) {
        const int windowStart = thisYear - 50;
        year += windowStart / 100 * 100;
        if (year < windowStart) year += 100;
    }
    if (!validDate(year, month, day)) return false;
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    packetText = text;
    return true;
}
