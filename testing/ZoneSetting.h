// Sets the process's time zone (TZ) for one scope and puts the old setting
// back, so that tests of local time do not depend on the machine's zone.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ZorZoneSetting {
public:
    explicit ZorZoneSetting(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        // No tzset here: the code under test must notice the change itself.
        setenv("TZ", zone, 1);
    }
    ~ZorZoneSetting()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZorZoneSetting(const ZorZoneSetting&) = delete;
    ZorZoneSetting& operator=(const ZorZoneSetting&) = delete;

private:
    std::optional<std::string> old_;
};
