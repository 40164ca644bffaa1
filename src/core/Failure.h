#pragma once

#include <QString>
#include <stdexcept>

namespace tess {

// The one exception type the program's routines throw. It carries the text the
// user sees as the first line of the error report and, where a caller needs to
// tell failures apart, an error number (70 permission denied, 76 path not
// found, 20476 dialog buffer too small, ...).
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& description, int number = 0)
        : std::runtime_error(description.toStdString()), description_(description),
          number_(number) {}

    const QString& description() const { return description_; }
    int number() const { return number_; }

private:
    QString description_;
    int number_;
};

namespace ErrorNumber {
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
// No office suite is installed where the program looks for one.
constexpr int OfficeNotInstalled = 429;
constexpr int DialogBufferTooSmall = 20476;
} // namespace ErrorNumber

} // namespace tess
