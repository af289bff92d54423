// Test helper: sets (or, given null, unsets) one environment variable for a
// scope and restores what it was when the scope ends.
#pragma once

#include <cstdlib>
#include <string>

class EnvValue {
public:
    EnvValue(const char *name, const char *value) : name_(name)
    {
        const char *old = std::getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvValue()
    {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvValue(const EnvValue &) = delete;
    EnvValue &operator=(const EnvValue &) = delete;

private:
    const char *name_;
    bool had_ = false;
    std::string old_;
};
