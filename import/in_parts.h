// Work on a range split into parts that run side by side on the machine's
// cores.
#pragma once

#include <cstddef>
#include <functional>

// The most parts a range is split into: beyond this, memory bandwidth rather
// than arithmetic bounds the passes of the import.
constexpr std::size_t kMostParts = 8;

// How many parts InParts makes of count items.
std::size_t PartsFor(std::size_t count, std::size_t minimumPerPart);

// Calls work(first, last, part) for consecutive parts of [0, count), in
// order of part, each of at least minimumPerPart items (one part when count
// is smaller), as many as the cores and kMostParts allow. The first runs on the
// calling thread; a part that cannot get a thread of its own runs there too,
// and so does every part where there is one part or one core (no thread is
// started).
// Returns the number of parts once all have ended; an exception thrown by
// any part is thrown again here.
std::size_t InParts(std::size_t count, std::size_t minimumPerPart,
                    const std::function<void(std::size_t first, std::size_t last, std::size_t part)>& work);
// The same in the given number of parts (from PartsFor, at most kMostParts),
// for passes that must split count alike.
void InGivenParts(std::size_t count, std::size_t parts,
                  const std::function<void(std::size_t first, std::size_t last, std::size_t part)>& work);
