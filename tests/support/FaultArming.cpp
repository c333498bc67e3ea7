/*
 * Keeps a table of armed fault points by name, guarded by one mutex, and installs failsNow as the
 * hook that consults it on each call of a point.
 */
#include "support/FaultArming.h"

#include <map>
#include <mutex>

namespace faults {

namespace {

struct Arming {
    int skipCalls;
    int failCalls;  // negative: no limit
};

std::mutex armingMutex;

std::map<std::string, Arming> &armedPoints()
{
    static std::map<std::string, Arming> points;
    return points;
}

bool failsNow(const char *point)
{
    std::lock_guard<std::mutex> lock(armingMutex);
    auto found = armedPoints().find(point);
    if (found == armedPoints().end())
        return false;
    Arming &arming = found->second;
    // With skipCalls 1 and failCalls 2, calls go: pass, fail, fail, then pass for ever; points
    // never armed always pass.
    if (arming.skipCalls > 0) {
        --arming.skipCalls;
        return false;
    }
    if (arming.failCalls == 0)
        return false;
    if (arming.failCalls > 0)
        --arming.failCalls;
    return true;
}

}  // namespace

void arm(const std::string &point, int skipCalls, int failCalls)
{
    {
        std::lock_guard<std::mutex> lock(armingMutex);
        armedPoints()[point] = Arming{skipCalls, failCalls};
    }
    installHook(failsNow);
}

void disarmAll()
{
    installHook(nullptr);
    std::lock_guard<std::mutex> lock(armingMutex);
    armedPoints().clear();
}

}  // namespace faults
