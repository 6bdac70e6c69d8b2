// A task whose cycles are run by callbacks of someone else's thread (a dispatcher's).
#pragma once

#include <mtsTask.h>

// Has no thread of its own. Create runs the start-up in the caller's thread; Start and Suspend
// only change the state. Each callback (RunInternal, usually through mtsTaskFromCallbackAdapter)
// runs one cycle while the task is ACTIVE, in the calling thread, which the first callback adopts;
// the first callback after Kill cleans the task up.
class mtsTaskFromCallback: public mtsTask
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    explicit mtsTaskFromCallback(const std::string & name, uint32_t sizeStateTable = 256);
    ~mtsTaskFromCallback() override = default;

    using mtsTask::Create;
    void Create(void * data) override;
    void Start(void) override;
    void Suspend(void) override;
    // one callback: ReturnValue
    void * RunInternal(void * data) override;
};
