// Runs an operation that must not wait on a FIFO, with a generous deadline.
// When it is still waiting then, a writer comes and goes on the FIFO, again
// each time the operation opens it anew, so that the operation ends and the
// test can fail instead of hanging.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

template <typename Operation>
std::optional<int> resultWithoutWaiting(Operation operation, const std::string &fifo)
{
    std::future<int> result = std::async(std::launch::async, operation);
    if (result.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
        return result.get();
    do {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    } while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
    return std::nullopt;
}
