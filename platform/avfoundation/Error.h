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
    Error(ErrorCode code, std::string text) : errorCode(code), description(std::move(text)) {}
    static std::shared_ptr<const Error> make(ErrorCode code, std::string description)
    {
        return std::make_shared<const Error>(code, std::move(description));
    }

    ErrorCode code() const { return errorCode; }
    const std::string &localizedDescription() const { return description; }

private:
    ErrorCode errorCode;
    std::string description;
};

using ErrorPtr = std::shared_ptr<const Error>;

}  // namespace avf
