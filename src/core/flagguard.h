#pragma once
// Sets a flag for the life of a scope and puts the old value back on every
// way out.
class FlagGuard
{
public:
    FlagGuard(bool &flag, bool value = true) : flag_(flag), old_(flag) { flag_ = value; }
    ~FlagGuard() { flag_ = old_; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &flag_;
    bool old_;
};
