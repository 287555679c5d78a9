/*
 * Maps each error kind to its number and Japanese text, and provides checks that turn a bad
 * arithmetic result into a thrown RuntimeError. An error stores only its kind; number and
 * description are looked up in info() when asked for. The checked functions return the value when
 * it is acceptable and otherwise leave through raise().
 */
#include "forms/errors.h"

#include <cfloat>
#include <cmath>

namespace forms {
namespace {

struct ErrorInfo {
    int number;
    std::string description;
};

// The entries are static because description() hands out references to their strings, which must
// outlive the error object.
const ErrorInfo& info(ErrorKind kind)
{
    static const ErrorInfo overflow{101, "整数の計算結果が 16 ビットの範囲を超えました。"};
    static const ErrorInfo floatInvalid{102, "浮動小数点演算が無効です。"};
    static const ErrorInfo divisionByZero{103, "0 で除算しました。"};
    static const ErrorInfo floatOverflow{104, "浮動小数点数の計算結果が範囲を超えました。"};
    static const ErrorInfo subscript{201, "配列のインデックスが範囲外です。"};
    static const ErrorInfo missing{301, "コントロール配列にその要素はありません。"};
    static const ErrorInfo exists{302, "コントロール配列のその要素は既にあります。"};
    static const ErrorInfo invalidValue{303, "プロパティの値が無効です。"};
    static const ErrorInfo outOfMemory{401, "メモリが不足しています。"};
    static const ErrorInfo internal{501, "内部エラーが発生しました。"};
    switch (kind) {
    case ErrorKind::Overflow: return overflow;
    case ErrorKind::FloatInvalid: return floatInvalid;
    case ErrorKind::FloatDivisionByZero: return divisionByZero;
    case ErrorKind::FloatOverflow: return floatOverflow;
    case ErrorKind::SubscriptOutOfRange: return subscript;
    case ErrorKind::MissingElement: return missing;
    case ErrorKind::ElementExists: return exists;
    case ErrorKind::InvalidPropertyValue: return invalidValue;
    case ErrorKind::OutOfMemory: return outOfMemory;
    case ErrorKind::Internal: return internal;
    }
    // Reached only by a value that is none of the enumerators.
    return invalidValue;
}

} // namespace

RuntimeError::RuntimeError(ErrorKind kind)
    : std::runtime_error(info(kind).description), kind_(kind)
{
}

int RuntimeError::number() const { return info(kind_).number; }

const std::string& RuntimeError::description() const { return info(kind_).description; }

void raise(ErrorKind kind) { throw RuntimeError(kind); }

std::string errorReportText(const RuntimeError& error)
{
    return "実行時にエラーが発生しました。\n\nエラー番号: " + std::to_string(error.number()) + "\n" +
           error.description();
}

// The caller must compute in a wider type, or the overflow happens before the test: 200 * 200
// arrives as 40000 and raises, while 32767 passes.
std::int16_t checkedInt16(long long value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        raise(ErrorKind::Overflow);
    return static_cast<std::int16_t>(value);
}

float checkedSingle(double value)
{
    // NaN has to be tested first, since it compares false with FLT_MAX and would slip through the
    // range test. Infinity is caught there as an overflow.
    if (std::isnan(value))
        raise(ErrorKind::FloatInvalid);
    if (std::fabs(value) > FLT_MAX)
        raise(ErrorKind::FloatOverflow);
    return static_cast<float>(value);
}

double checkedDivide(double dividend, double divisor)
{
    // Zero of either sign is caught before dividing. 0 / 0 and NaN / 0 raise FloatInvalid, 5 / 0
    // raises FloatDivisionByZero.
    if (divisor == 0.0)
        raise(dividend == 0.0 || std::isnan(dividend) ? ErrorKind::FloatInvalid
                                                      : ErrorKind::FloatDivisionByZero);
    const double quotient = dividend / divisor;
    // Still possible with a nonzero divisor: a NaN operand, or infinity divided by infinity.
    if (std::isnan(quotient))
        raise(ErrorKind::FloatInvalid);
    // For example 1e308 / 0.1, which exceeds the double range.
    if (std::isinf(quotient))
        raise(ErrorKind::FloatOverflow);
    return quotient;
}

} // namespace forms
