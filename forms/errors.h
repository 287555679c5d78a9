#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Run-time errors of the toolkit. A failed operation on a control, or a
// failed check in a handler (overflow, floating-point fault, subscript),
// throws a RuntimeError. No handler catches it: the dispatcher hands it to the
// platform's error report, which ends the program.
namespace forms {

enum class ErrorKind {
    Overflow,                // 16-bit integer result out of range
    FloatInvalid,            // floating-point invalid operation
    FloatDivisionByZero,     // floating-point division by zero
    FloatOverflow,           // floating-point result out of range
    SubscriptOutOfRange,     // array index outside its bounds
    MissingElement,          // control array has no element with that index
    ElementExists,           // control array already has that element
    InvalidPropertyValue,    // a property was given a value it cannot take
    OutOfMemory,             // an allocation failed
    Internal,                // any other failure that left a handler
};

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(ErrorKind kind);

    ErrorKind kind() const { return kind_; }
    int number() const;
    // Japanese description, UTF-8.
    const std::string& description() const;

private:
    ErrorKind kind_;
};

[[noreturn]] void raise(ErrorKind kind);

// The text of the error report that every platform shows.
std::string errorReportText(const RuntimeError& error);

// The 16-bit result of an integer computation; outside -32768..32767 raises
// Overflow.
std::int16_t checkedInt16(long long value);

// Double-precision result stored as the nearest single; NaN raises
// FloatInvalid, a value beyond the single range FloatOverflow.
float checkedSingle(double value);

// Division in double precision with the floating-point checks.
double checkedDivide(double dividend, double divisor);

} // namespace forms
