// What the global component manager asks of the manager component server of its process.
#pragma once

#include <string>

class mtsDescriptionComponent;
class mtsDescriptionConnection;

// The registry announces new components and new or removed connections through it, and its
// disconnect thread has each process unbind its side of a connection. Every call runs in the
// caller's thread; the registry holds none of its locks while it calls.
class mtsManagerComponentServerInterface
{
public:
    virtual ~mtsManagerComponentServerInterface() = default;

    // has the manager component client of the process unbind the two named interfaces
    virtual void ComponentDisconnect(const std::string & processName, const mtsDescriptionConnection & connection) = 0;
    // drops what the server keeps for a process whose link to it is gone
    virtual bool DisconnectCleanup(const std::string & processName) = 0;

    virtual void AddComponentEvent(const mtsDescriptionComponent & component) = 0;
    virtual void AddConnectionEvent(const mtsDescriptionConnection & connection) = 0;
    virtual void RemoveConnectionEvent(const mtsDescriptionConnection & connection) = 0;
};
