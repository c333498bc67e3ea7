// The error object the stand-in hands out: a code of this layer and a
// description meant for people.
#pragma once

#include <memory>
#include <string>

namespace avf {

enum class ErrorCode {
    FileNotOpened = 1,
    UnsupportedKey = 2,
    InvalidOutputSettings = 3,
    DecoderNotFound = 4,
    ReadFailed = 5,
    NotPermitted = 6,
    OperationFailed = 7,  // an armed fault point
};

class Error {
public:
    Error(ErrorCode code, std::string description) : code_(code), description_(std::move(description)) {}
    static std::shared_ptr<const Error> make(ErrorCode code, std::string description)
    {
        return std::make_shared<const Error>(code, std::move(description));
    }

    ErrorCode code() const { return code_; }
    const std::string &localizedDescription() const { return description_; }

private:
    ErrorCode code_;
    std::string description_;
};

using ErrorPtr = std::shared_ptr<const Error>;

}  // namespace avf
