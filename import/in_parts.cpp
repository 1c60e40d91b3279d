/*
 * Splits a range by count and cores, runs the parts on threads and the calling thread, and joins
 * them before passing on a failure.
 */
#include "in_parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// At least 1. A wasm build without threads (no -pthread), which cannot
// start one, has 1.
std::size_t Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

std::size_t PartsFor(std::size_t count, std::size_t minimumPerPart) {
    const std::size_t cores = Cores();
    // With a minimum of 65536, 200000 items give 3 parts if there are cores enough; 1000 items
    // give 0, raised to 1.
    return std::max<std::size_t>(1, std::min({cores, kMostParts, count / std::max<std::size_t>(1, minimumPerPart)}));
}

std::size_t InParts(std::size_t count, std::size_t minimumPerPart,
                    const std::function<void(std::size_t first, std::size_t last, std::size_t part)>& work) {
    const std::size_t parts = PartsFor(count, minimumPerPart);
    InGivenParts(count, parts, work);
    return parts;
}

void InGivenParts(std::size_t count, std::size_t parts,
                  const std::function<void(std::size_t first, std::size_t last, std::size_t part)>& work) {
    // Neighbours share a bound, so nothing is skipped or done twice: 10 items in 3 parts are 0-3,
    // 3-6 and 6-10.
    auto range = [&](std::size_t part) { work(count * part / parts, count * (part + 1) / parts, part); };
    if (parts == 1 || Cores() == 1) {
        // One part, or no core for another: no thread is started.
        for (std::size_t part = 0; part < parts; ++part) range(part);
        return;
    }
    std::exception_ptr failures[kMostParts];
    auto run = [&](std::size_t part) {
        try {
            range(part);
        } catch (...) {
            // An exception leaving a thread's function would end the program. Each part has its
            // own slot, so no lock is needed.
            failures[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts);
    for (std::size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(run, part);
        } catch (const std::system_error&) {
            run(part);  // no room for a thread under the limits
        }
    }
    run(0);
    // The threads use this function's locals and fill failures, so all must end before either is
    // read or left.
    for (std::thread& thread : threads) thread.join();
    // When several parts failed, the lowest numbered one's exception is thrown.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}
