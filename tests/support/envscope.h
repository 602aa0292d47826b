#pragma once
// An environment variable set for the life of this object; what it held
// before (or that it was not set) comes back afterwards.
#include <QByteArray>
#include <QtGlobal>

class EnvScope
{
public:
    EnvScope(const char *name, const QByteArray &value)
        : name_(name), before_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name_, value);
    }
    ~EnvScope()
    {
        if (wasSet_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }
    EnvScope(const EnvScope &) = delete;
    EnvScope &operator=(const EnvScope &) = delete;

private:
    const char *name_;
    QByteArray before_;
    bool wasSet_;
};
