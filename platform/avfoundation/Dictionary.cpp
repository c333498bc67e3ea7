#include "platform/avfoundation/Dictionary.h"

#include <cmath>

namespace avf {

Value::Value(const Dictionary &dictionary)
    : kind_(Kind::Dictionary), dictionary_(std::make_shared<const Dictionary>(dictionary))
{
}

std::optional<int64_t> Value::integerValue() const
{
    if (kind_ == Kind::Integer)
        return integer_;
    if (kind_ == Kind::Real && std::isfinite(real_) && std::trunc(real_) == real_ && std::fabs(real_) < 9.0e18)
        return static_cast<int64_t>(real_);
    return std::nullopt;
}

std::optional<double> Value::doubleValue() const
{
    if (isNumber())
        return real_;
    return std::nullopt;
}

std::optional<bool> Value::boolValue() const
{
    if (kind_ == Kind::Boolean)
        return integer_ != 0;
    if (kind_ == Kind::Integer)
        return integer_ != 0;
    return std::nullopt;
}

const Value *Dictionary::find(const std::string &key) const
{
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace avf
