/*
 * Polls a condition every 20 milliseconds until a steady-clock deadline, which changes of the
 * system time do not move.
 */
#include "wait_until.h"

#include <chrono>
#include <thread>

bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    while (true) {
        // Tested before the deadline, so a timeout of 0 still tries once.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
