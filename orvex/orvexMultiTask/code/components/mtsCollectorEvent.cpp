/*
 * Registers mtsCollectorEvent with the class services, as derived from mtsTaskFromSignal.
 */
#include <mtsCollectorEvent.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsCollectorEvent, mtsTaskFromSignal)
