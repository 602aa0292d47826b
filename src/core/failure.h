#pragma once
// The text of a failure caught by a handler that reports and goes on.
#include <QString>
#include <exception>

inline QString DescribeException(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return QString::fromLocal8Bit(ex.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Inside a catch block: the failure being handled.
inline QString DescribeCurrentException()
{
    return DescribeException(std::current_exception());
}
