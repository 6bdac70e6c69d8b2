// Whether an event handler of a required interface runs in the provider's thread or is queued
// into the interface's mailbox, to run later in the owner's thread. Travels as a 32-bit value.
#pragma once

#include <cstdint>

// Decided once, when the handler is added (mtsInterfaceRequired::UseQueueBasedOnInterfacePolicy):
// following the interface means queued exactly when the interface has a mailbox.
enum mtsEventQueueingPolicy: int32_t {
    MTS_EVENT_FOLLOWS_INTERFACE_POLICY = 0,
    MTS_EVENT_HANDLER_QUEUED = 1,
    MTS_EVENT_HANDLER_NOT_QUEUED = 2
};
