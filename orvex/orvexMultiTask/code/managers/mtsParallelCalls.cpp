/*
 * Runs the queued calls side by side, with an exception slot for each index so that a failure is
 * held back until the threads have been joined and the queue is empty for reuse.
 */
#include <mtsParallelCalls.h>

#include <exception>
#include <system_error>
#include <thread>

void mtsParallelCalls::Add(std::function<void(void)> call)
{
    Calls.push_back(std::move(call));
}

void mtsParallelCalls::Run(void)
{
    std::vector<std::exception_ptr> failures(Calls.size());
    const auto run = [this, &failures](size_t index) {
        try {
            Calls[index]();
        } catch (...) {
            failures[index] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    if (!Calls.empty()) {
        // With four calls, indexes 0 to 2 get threads and index 3 runs here. The test above
        // matters, as size() - 1 would wrap around for an empty list.
        threads.reserve(Calls.size() - 1);
        for (size_t index = 0; index + 1 < Calls.size(); ++index) {
            try {
                threads.emplace_back(run, index);
            } catch (const std::system_error &) {
                // no thread to be had: the call is made here, after those before it
                run(index);
            }
        }
        run(Calls.size() - 1);
    }
    // Joined before Calls is cleared, because the threads use Calls and failures by reference.
    for (std::thread & thread : threads) {
        thread.join();
    }
    Calls.clear();
    for (const std::exception_ptr & failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}
