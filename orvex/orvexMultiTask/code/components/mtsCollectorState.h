// The collector of a component's state table. This process only registers the class, with its
// parent, so that its register lists the same classes as every peer's; no object of it is made.
#pragma once

#include <mtsTaskFromSignal.h>

class mtsCollectorState: public mtsTaskFromSignal
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsCollectorState(void) = delete;
};
