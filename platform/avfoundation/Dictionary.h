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
    // A flag keeps 1 or 0 in both integer and real but is not a number: isNumber and doubleValue
    // refuse it, while boolValue accepts it.
    Value(bool flag) : kind(Kind::Boolean), integer(flag ? 1 : 0), real(flag ? 1.0 : 0.0) {}
    Value(int number) : Value(static_cast<int64_t>(number)) {}
    Value(unsigned number) : Value(static_cast<int64_t>(number)) {}
    // Every integer constructor ends here, and real also gets the double of the number so that
    // doubleValue can answer for integers.
    Value(int64_t number) : kind(Kind::Integer), integer(number), real(static_cast<double>(number)) {}
    Value(float number) : Value(static_cast<double>(number)) {}
    // A real leaves integer at 0; integerValue works from real instead.
    Value(double number) : kind(Kind::Real), real(number) {}
    // Holds its own shared copy of the dictionary, so later changes to the argument don't reach
    // it.
    Value(const Dictionary &dictionary);

    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
    // The number as an integer, when it is one exactly.
    std::optional<int64_t> integerValue() const;
    std::optional<double> doubleValue() const;
    std::optional<bool> boolValue() const;
    // Null for every kind but Dictionary, since only that constructor sets nested.
    const Dictionary *dictionaryValue() const { return nested.get(); }

private:
    enum class Kind { Boolean, Integer, Real, Dictionary };
    Kind kind;
    int64_t integer = 0;
    double real = 0.0;
    std::shared_ptr<const Dictionary> nested;
};

class Dictionary {
public:
    Dictionary() = default;
    // As with any std::map built from a list, a repeated key keeps its first value.
    Dictionary(std::initializer_list<std::pair<const std::string, Value>> entries) : valuesByKey(entries) {}

    // Unlike the list constructor, a repeated key here replaces the old value.
    void set(const std::string &key, const Value &value) { valuesByKey.insert_or_assign(key, value); }
    const Value *find(const std::string &key) const;
    size_t size() const { return valuesByKey.size(); }
    const std::map<std::string, Value> &entries() const { return valuesByKey; }

private:
    std::map<std::string, Value> valuesByKey;
};

}  // namespace avf
