/*
  Calls that do not depend on each other's answers, made at once: each on a thread of its own but
  the last, which runs on the caller's thread, and Run returns once all have returned. Across a
  slow link the calls then cost the round trips of the slowest of them rather than those of all
  of them together.

  The calls share nothing but what the caller gives each of them (a result of its own to write);
  the caller reads the results after Run. The threads are the caller's business: Run is for a
  thread that may wait on the network (never a thread of an Ice pool), and the calls made are the
  same ones it would make one after another.
*/
#pragma once

#include <functional>
#include <vector>

class mtsParallelCalls
{
public:
    mtsParallelCalls(void) = default;
    mtsParallelCalls(const mtsParallelCalls &) = delete;
    mtsParallelCalls & operator=(const mtsParallelCalls &) = delete;

    void Add(std::function<void(void)> call);

    // Makes every call added, and returns once all have returned. A call that throws has its
    // exception rethrown here once all have returned (the first such, in the order added).
    void Run(void);

private:
    std::vector<std::function<void(void)>> Calls;
};
