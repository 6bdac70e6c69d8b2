// The entry by which a callback-driven thread runs the cycles of a callback task.
#pragma once

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

class mtsTaskFromCallback;

// A plain C callback (a function and an untyped pointer) is what dispatchers and drivers take:
// register Callback with the adapter as its data. The task must outlive the registration.
class mtsTaskFromCallbackAdapter: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    explicit mtsTaskFromCallbackAdapter(mtsTaskFromCallback * task = nullptr, void * data = nullptr):
        Task(task),
        Data(data)
    {}

    // one cycle of the adapter's task (nothing without a task); the task's return value
    static void * Callback(void * adapter);
    void * DoCallback(void);

    mtsTaskFromCallback * GetTask(void) const {
        return Task;
    }

private:
    mtsTaskFromCallback * Task;
    void * Data;
};
