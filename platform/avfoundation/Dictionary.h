// Settings and options as keyed values, the way the platform passes them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace avf {

class Dictionary;

// A number, a flag or a nested dictionary.
class Value {
public:
    Value(bool flag) : kind_(Kind::Boolean), integer_(flag ? 1 : 0), real_(flag ? 1.0 : 0.0) {}
    Value(int number) : Value(static_cast<int64_t>(number)) {}
    Value(unsigned number) : Value(static_cast<int64_t>(number)) {}
    Value(int64_t number) : kind_(Kind::Integer), integer_(number), real_(static_cast<double>(number)) {}
    Value(float number) : Value(static_cast<double>(number)) {}
    Value(double number) : kind_(Kind::Real), real_(number) {}
    Value(const Dictionary &dictionary);

    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Real; }
    // The number as an integer, when it is one exactly.
    std::optional<int64_t> integerValue() const;
    std::optional<double> doubleValue() const;
    std::optional<bool> boolValue() const;
    const Dictionary *dictionaryValue() const { return dictionary_.get(); }

private:
    enum class Kind { Boolean, Integer, Real, Dictionary };
    Kind kind_;
    int64_t integer_ = 0;
    double real_ = 0.0;
    std::shared_ptr<const Dictionary> dictionary_;
};

class Dictionary {
public:
    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<const std::string, Value>> entries) : entries_(entries) {}

    void set(const std::string &key, const Value &value) { entries_.insert_or_assign(key, value); }
    const Value *find(const std::string &key) const;
    size_t size() const { return entries_.size(); }
    const std::map<std::string, Value> &entries() const { return entries_; }

private:
    std::map<std::string, Value> entries_;
};

}  // namespace avf
