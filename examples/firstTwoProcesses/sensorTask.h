// The provider: a periodic task, 100 cycles a second, whose provided interface "Data" offers
//   "GetCounter"  read: the counter as the state table holds it (cycles run plus the offset)
//   "SetOffset"   write: sets the offset; queued, it runs on this task's thread
//   "TenCycles"   write event: raised every 10th cycle with the counter
#pragma once

#include <mtsFunctionWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsTaskPeriodic.h>

class sensorTask: public mtsTaskPeriodic
{
public:
    sensorTask(void);

    void Run(void) override;

    // the cycles run; read once the task has finished
    unsigned long GetCycles(void) const {
        return Cycles;
    }

private:
    void SetOffset(const mtsDouble & offset);

    unsigned long Cycles = 0;
    double Offset = 0.0;
    // an element of the task's state table: each cycle's value is recorded after Run
    mtsDouble Counter;
    // raises the event "TenCycles"
    mtsFunctionWrite TenCycles;
};
