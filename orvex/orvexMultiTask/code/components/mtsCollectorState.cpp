/*
 * Defines the class services declared in mtsCollectorState's header, with mtsTaskFromSignal as
 * parent.
 */
#include <mtsCollectorState.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsCollectorState, mtsTaskFromSignal)
