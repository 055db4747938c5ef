// The environment's one exception class: a failure that travels up through several calls
// before it is reported carries its own text for the user, a status number and a second
// number. A null message (not merely empty) stands for "no failure", which is how a task's
// stored failure starts. It lives in the lowest tier because every tier throws or catches it;
// nothing derives from it.
#pragma once

#include <QString>

class Exception final {
public:
    explicit Exception(const QString& message) : message_(message) {}
    Exception(const QString& message, int code, int detail) : message_(message), code_(code), detail_(detail) {}

    const QString& message() const { return message_; }
    int code() const { return code_; }
    int detail() const { return detail_; }

private:
    QString message_;
    int code_ = 0;
    int detail_ = 0;
};
