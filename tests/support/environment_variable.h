#pragma once

#include <optional>
#include <string>

// Sets (or, with nullptr, clears) one environment variable for the life of
// the guard and puts the old value back afterwards.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};
