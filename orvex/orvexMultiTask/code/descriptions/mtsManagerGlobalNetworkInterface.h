// What the manager proxy server asks of the registry that owns it, beyond the registry operations
// it forwards from the other processes.
#pragma once

#include <mtsManagerGlobalInterface.h>

class mtsManagerLocalInterface;

// The network layer depends on this contract and the global manager implements it, so that the
// dependency points from the network down to the contract, never up to the registry.
class mtsManagerGlobalNetworkInterface: public mtsManagerGlobalInterface
{
public:
    ~mtsManagerGlobalNetworkInterface() override = default;

    // Registers the object through which local managers are reached (the server: every process
    // but the registry's own).
    virtual bool AddProcessObject(mtsManagerLocalInterface * localManagerObject, const bool isManagerProxyServer) = 0;
    // the record's description; false for no record
    virtual bool CopyDescription(const unsigned int connectionID, mtsDescriptionConnection & description) const = 0;
    // Hands timed-out unconfirmed connections to the disconnection.
    virtual void ConnectCheckTimeout(void) = 0;
    // Waits, at most the bound, until no connection of the process, nor of a proxy that stood for
    // it in another process, waits for its teardown; false when the bound passed first.
    virtual bool WaitForTeardownOf(const std::string & processName, const double boundInSeconds) = 0;
};
