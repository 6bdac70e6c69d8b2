// What the network layer of a process asks of that process's local manager, beyond the operations
// the global manager asks of it.
#pragma once

#include <mtsManagerLocalInterface.h>

#include <string>

class mtsComponent;

// The network layer (the manager proxy client, the component proxies and their endpoints) depends
// on this contract and the local manager implements it, so that the dependency points from the
// network down to the contract, never up to the local manager.
class mtsManagerLocalNetworkInterface: public mtsManagerLocalInterface
{
public:
    ~mtsManagerLocalNetworkInterface() override = default;

    // the link to the global manager is up (cleared by the manager proxy client when it is lost)
    virtual bool IsGCMActive(void) const = 0;
    virtual void SetGCMConnected(bool connected) = 0;
    // the process is ending (its Cleanup has begun): its links going is no loss to report
    virtual bool IsLeaving(void) const {
        return false;
    }
    // Asks the global manager to undo the connection of that id.
    virtual bool Disconnect(unsigned int connectionID) = 0;
    // The component of that name, or null (not logged).
    virtual mtsComponent * GetComponent(const std::string & componentName) const = 0;

    // The local manager of this process, as mtsManagerLocal::GetInstance and GetSafeInstance answer
    // it (made on first use; during a reconfiguration the safe form answers the new instance
    // without waiting). Defined beside the local manager.
    static mtsManagerLocalNetworkInterface * GetProcessManager(void);
    static mtsManagerLocalNetworkInterface * GetSafeProcessManager(void);
};
