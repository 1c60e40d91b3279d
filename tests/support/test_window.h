// One real window with a current GL context, for tests that draw in their own
// process.
#pragma once

constexpr int kTestWindowSize = 400;

// Opens a kTestWindowSize square window through the toolkit the first time;
// later calls do nothing.
void OpenTestWindowOnce(const char* title);
