#pragma once
// Sets the C library's time zone (TZ) for one test and restores the previous one.
// Use POSIX rule strings such as "CET-1CEST,M3.5.0,M10.5.0/3": glibc honours the
// rules; the Windows C runtime takes the offsets and the daylight saving name from
// them and applies its own (US) daylight saving dates. Under Wine the runtime stops
// applying daylight saving time for good once it has used the system time zone
// (TZ unset), so on Windows TZ is never unset again: without an earlier value the
// restore leaves UTC. Tests that convert local times set a zone first.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = std::string(old);
        set(zone);
    }
    ~ScopedTimeZone() {
        if (previous_) set(previous_->c_str());
        else unset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    static void set(const char* zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone);
        _tzset();
#else
        setenv("TZ", zone, 1);
        tzset();
#endif
    }
    static void unset() {
#ifdef _WIN32
        set("UTC0");
#else
        unsetenv("TZ");
        tzset();
#endif
    }
    std::optional<std::string> previous_;
};

// Time zones used by the tests.
inline constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
inline constexpr const char* kUtc = "UTC0";
