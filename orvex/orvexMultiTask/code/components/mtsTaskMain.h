// A continuous task that runs on the thread that creates and starts it, usually the main thread.
#pragma once

#include <mtsTaskContinuous.h>

// 256 rows of history, never a thread of its own: Create runs the start-up in the caller's thread
// and Start, from that thread, returns once the task has ended.
class mtsTaskMain: public mtsTaskContinuous
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    explicit mtsTaskMain(const std::string & name);
    ~mtsTaskMain() override = default;
};
