// Dates and sizes are parsed by hand, digit by digit, so a malformed argument gets its own message; the start
// clock is turned into seconds with days_from_civil, which holds for any Gregorian date.
#include "platform/headless/LaunchOptions.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace Platform::Headless {

namespace {

// Reads exactly `count` characters from `at` as a decimal number; a sign, a blank or a string that
// ends early fails. After a failure `out` may hold a partial value, so callers must not use it.
bool Digits(const std::string& s, std::size_t at, std::size_t count, int& out) {
    if (at + count > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// `month` indexes the table directly, so it must already be 1 to 12. The century rule makes 1900 a
// 28-day February and 2000 a 29-day one.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's days_from_civil).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the end of its year.
    y -= m <= 2;
    // Rounds towards minus infinity, which plain division would not: January of year 0000 becomes
    // y = -1, giving era -1 and yoe 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: 31 for April,
    // 61 for May.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days; 719468 is what the same sum gives for 1970-01-01, so
    // that day becomes 0. For 2026-03-07, era 5 and doe 9502 give 730485 + 9502 - 719468 = 20519.
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

std::optional<int> Dimension(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring `end` to reach the end of the text refuses trailing characters, so "1080x1920x"
    // fails on its height "1920x". An empty side, as in "x1920", fails through `error`.
    if (error != std::errc() || end != text.data() + text.size() || value < 90 || value > 4096)
        return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos || text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
    const auto w = Dimension(std::string_view(text).substr(0, x));
    const auto h = Dimension(std::string_view(text).substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair{*w, *h};
}

}  // namespace

std::optional<std::int64_t> ParseUtcTimestamp(const std::string& s) {
    int y, mo, d, h, mi, se;
    // The exact length and the fixed separators are checked first, which makes the direct indexing
    // valid; && and || stop at the first mismatch, so a short string is not read past its end.
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        s[19] != 'Z')
        return std::nullopt;
    if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
        !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
        return std::nullopt;
    // The month test must stay ahead of DaysInMonth, which uses the month as an index. A leap
    // second (:60) is refused.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || se > 59)
        return std::nullopt;
    // 2026-03-07T23:50:00Z gives 20519 * 86400 + 82800 + 3000 = 1772927400.
    return DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
}

std::variant<LaunchOptions, std::string> LaunchOptions::Parse(const std::vector<std::string>& args) {
    LaunchOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--showcase") {
            o.showcase = true;
            continue;
        }
        // An option with a value must be named here as well as in its assignment below; missing
        // here, it is reported as unknown.
        const bool takesValue = a == "--script" || a == "--seed" || a == "--clock" || a == "--data-dir" ||
                                a == "--log" || a == "--settings" || a == "--run-mode" ||
                                a == "--host-socket" || a == "--size" || a == "--region";
        if (!takesValue) return "unknown option '" + a + "'";
        if (i + 1 >= args.size() || args[i + 1].empty()) return a + " needs a value";
        // Advancing `i` consumes the value, so the loop does not read it as an option; `a` still
        // refers to the option's name. A repeated option overwrites its earlier value.
        const std::string& v = args[++i];
        if (a == "--script") o.script = v;
        if (a == "--data-dir") o.dataDir = v;
        if (a == "--log") o.logFile = v;
        if (a == "--settings") o.settingsFile = v;
        if (a == "--run-mode") o.runMode = v;
        if (a == "--host-socket") o.hostSocket = v;
        if (a == "--size") {
            const auto size = ParseSize(v);
            if (!size) return "--size expects WIDTHxHEIGHT, each 90 to 4096, like 1080x1920, got '" + v + "'";
            o.width = size->first;
            o.height = size->second;
        }
        if (a == "--region") {
            if (v != "domestic" && v != "oversea")
                return "--region expects domestic or oversea, got '" + v + "'";
            o.oversea = v == "oversea";
        }
        if (a == "--seed") {
            std::uint64_t seed = 0;
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            // A minus sign or a number beyond 64 bits sets `ec`; trailing characters leave `ptr`
            // short of the end.
            if (ec != std::errc() || ptr != v.data() + v.size())
                return "--seed expects a whole number, got '" + v + "'";
            o.seed = seed;
        }
        if (a == "--clock") {
            o.clockUnixSeconds = ParseUtcTimestamp(v);
            if (!o.clockUnixSeconds)
                return "--clock expects a UTC time like 2026-03-07T23:50:00Z, got '" + v + "'";
        }
    }
    // Checked after the loop so that --script may come before --headless.
    if (!o.script.empty() && !o.headless) return "--script runs only with --headless";
    return o;
}

const char* LaunchOptions::Usage() {
    return "usage: cubrik [--headless [--script FILE]] [--seed N] [--clock 2026-03-07T23:50:00Z]\n"
           "              [--data-dir DIR] [--log FILE] [--showcase]\n"
           "              [--settings FILE] [--run-mode desktop|hosted|unhosted] [--host-socket PATH]\n"
           "              [--size WIDTHxHEIGHT] [--region domestic|oversea]\n";
}

}  // namespace Platform::Headless
