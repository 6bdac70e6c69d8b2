#include "sensorTask.h"

#include <mtsInterfaceProvided.h>

#include <cstdio>

sensorTask::sensorTask(void):
    mtsTaskPeriodic("Sensor", 0.01)
{
    StateTable.AddElement(Counter, "Counter");
    // With the two system events that end a user's blocking call: an interface that users in
    // other processes connect to needs them.
    mtsInterfaceProvided * provided = AddInterfaceProvidedWithSystemEvents("Data");
    if (!provided) {
        return;
    }
    // A state-table element offered as a read command: a user reads the latest recorded row,
    // never a value this task is halfway through writing.
    provided->AddCommandReadState(StateTable, Counter, "GetCounter");
    provided->AddCommandWrite(&sensorTask::SetOffset, this, "SetOffset", mtsDouble());
    provided->AddEventWrite(TenCycles, "TenCycles", mtsDouble());
}

void sensorTask::Run(void)
{
    // Queued commands (the users' SetOffset) and queued event handlers run only here, on this
    // task's thread, when Run asks for them. Without these calls they wait for ever, silently.
    ProcessQueuedCommands();
    ProcessQueuedEventHandlers();

    ++Cycles;
    Counter.Value = static_cast<double>(Cycles) + Offset;
    if ((Cycles % 10) == 0) {
        TenCycles(Counter);
    }
}

void sensorTask::SetOffset(const mtsDouble & offset)
{
    Offset = offset.Value;
    std::printf("Sensor: offset set to %.0f\n", Offset);
    std::fflush(stdout);
}
