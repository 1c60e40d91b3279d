// Proof that undefined behaviour fails the fuzz build: every non-empty input
// overflows a signed int, which only UndefinedBehaviorSanitizer notices (no
// memory is touched wrongly, nothing aborts). Its test is expected to fail; it
// would pass if sanitizer reports were only printed.
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {
volatile std::int32_t lastTotal;  // a use the compiler must keep
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t total = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < size; ++i) total += data[i] | 1;
    lastTotal = total;
    return 0;
}
