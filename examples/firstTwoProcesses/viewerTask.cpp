#include "viewerTask.h"

#include <mtsInterfaceRequired.h>

#include <cstdio>

viewerTask::viewerTask(void):
    mtsTaskPeriodic("Viewer", 0.01)
{
    // With the handlers of the provider's two system events, which end this interface's blocking
    // calls (a write's ExecuteBlocking, a void-return or write-return command).
    mtsInterfaceRequired * required = AddInterfaceRequiredWithSystemEventHandlers("Data");
    if (!required) {
        return;
    }
    required->AddFunction("GetCounter", GetCounter);
    required->AddFunction("SetOffset", SetOffset);
    // queued: the handler runs on this task's thread, in Run
    required->AddEventHandlerWrite(&viewerTask::OnTenCycles, this, "TenCycles");
}

void viewerTask::Run(void)
{
    // without these, the events would wait in their queue for ever
    ProcessQueuedCommands();
    ProcessQueuedEventHandlers();
}

void viewerTask::OnTenCycles(const mtsDouble & counter)
{
    ++Events;
    // one call per line: the main thread prints too
    std::printf("Viewer: event TenCycles %.0f\n", counter.Value);
    std::fflush(stdout);
}
