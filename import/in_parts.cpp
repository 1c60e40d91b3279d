#include "in_parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

std::size_t PartsFor(std::size_t count, std::size_t minimumPerPart) {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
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
    std::exception_ptr failures[kMostParts];
    auto run = [&](std::size_t part) {
        try {
            work(count * part / parts, count * (part + 1) / parts, part);
        } catch (...) {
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
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}
