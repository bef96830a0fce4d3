// The whole process under another C library locale for a scope, as the
// toolkit puts it under the desktop's at start-up.
#pragma once

#include <clocale>
#include <string>

// A desktop whose decimal separator is a comma; the project's set-up script
// generates it.
inline constexpr const char* kZorCommaLocale = "de_DE.UTF-8";

class ZorProcessLocaleScope {
public:
    explicit ZorProcessLocaleScope(const char* name)
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved_ = current ? current : "C";
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ZorProcessLocaleScope() { std::setlocale(LC_ALL, saved_.c_str()); }
    ZorProcessLocaleScope(const ZorProcessLocaleScope&) = delete;
    ZorProcessLocaleScope& operator=(const ZorProcessLocaleScope&) = delete;

    // False when the locale is not installed; the process's is then unchanged.
    bool Ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};
