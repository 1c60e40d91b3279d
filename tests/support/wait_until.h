// Waiting for a condition with a time limit, as every test that waits does.
#pragma once

#include <functional>

// Polls condition until it holds or timeoutSeconds pass; true if it held.
bool WaitUntil(const std::function<bool()>& condition, double timeoutSeconds);
