/*
 * Sets or clears one variable when the guard is built and returns it to its earlier state when the
 * guard goes, unset again if it was unset.
 */
#include "support/environment_variable.h"

#include <cstdlib>

namespace {

void assign(const std::string& name, const char* value)
{
    if (value != nullptr)
        ::setenv(name.c_str(), value, 1);
    else
        ::unsetenv(name.c_str());
}

} // namespace

EnvironmentVariable::EnvironmentVariable(const char* name, const char* value) : name_(name)
{
    // Copied before assign, as setenv may invalidate this pointer.
    if (const char* old = std::getenv(name))
        saved_ = old;
    assign(name_, value);
}

EnvironmentVariable::~EnvironmentVariable()
{
    assign(name_, saved_ ? saved_->c_str() : nullptr);
}
