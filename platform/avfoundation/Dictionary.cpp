/*
 * Value's conversions and Dictionary lookup: each conversion returns nullopt for a kind it can't
 * represent exactly, so an absent or wrongly typed setting can be told from a zero one.
 */
#include "platform/avfoundation/Dictionary.h"

#include <cmath>

namespace avf {

Value::Value(const Dictionary &dictionary)
    : kind(Kind::Dictionary), nested(std::make_shared<const Dictionary>(dictionary))
{}

std::optional<int64_t> Value::integerValue() const
{
    if (kind == Kind::Integer)
        return integer;
    // A real counts as an integer only when it is finite, whole and under 9e18 in size, which
    // keeps the cast within int64_t: 48000.0 gives 48000, but 48000.5 gives nothing.
    if (kind == Kind::Real && std::isfinite(real) && std::trunc(real) == real && std::fabs(real) < 9.0e18)
        return static_cast<int64_t>(real);
    return std::nullopt;
}

std::optional<double> Value::doubleValue() const
{
    // Integer values also hold their double form in real, so this one read serves both number
    // kinds.
    if (isNumber())
        return real;
    return std::nullopt;
}

std::optional<bool> Value::boolValue() const
{
    if (kind == Kind::Boolean)
        return integer != 0;
    if (kind == Kind::Integer)
        return integer != 0;
    return std::nullopt;
}

const Value *Dictionary::find(const std::string &key) const
{
    auto found = valuesByKey.find(key);
    return found == valuesByKey.end() ? nullptr : &found->second;
}

}  // namespace avf
