// The user: a periodic task whose required interface "Data" holds the functions bound to the
// sensor's commands and a handler of its event "TenCycles", which prints each event.
#pragma once

#include <mtsFunctionRead.h>
#include <mtsFunctionWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsTaskPeriodic.h>

#include <atomic>

class viewerTask: public mtsTaskPeriodic
{
public:
    viewerTask(void);

    void Run(void) override;

    // bound to the sensor's commands once connected; callable from any thread
    mtsFunctionRead GetCounter;
    mtsFunctionWrite SetOffset;

    unsigned int GetEvents(void) const {
        return Events;
    }

private:
    void OnTenCycles(const mtsDouble & counter);

    std::atomic<unsigned int> Events{0};
};
