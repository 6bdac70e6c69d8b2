// Test helpers of the manager component client: its log, access to its protected members, and a
// stand-in for the server's "InterfaceGCMProvided" that records which requests reach it.
#pragma once

#include "cmnLogCapture.h"

#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentClient.h>

#include <cmnClassRegister.h>

#include <list>
#include <string>
#include <vector>

// The log with every level of the client's class passing.
class clientTestLog: public cmnLogCapture
{
public:
    // Clear() runs after the mask is raised and drops what the capture held so far, so a test sees
    // the messages logged from here on and nothing from the setup before it.
    clientTestLog(void) {
        cmnClassRegister::SetLogMask("mtsManagerComponentClient", CMN_LOG_ALLOW_ALL);
        Clear();
    }
    // The mask belongs to the class register and outlives this object, so it is put back for the
    // tests that follow. It returns to the default level, not to the one found at construction:
    // with two of these objects alive, the first to go lowers the level for the other.
    ~clientTestLog() {
        cmnClassRegister::SetLogMask("mtsManagerComponentClient", CMN_LOG_ALLOW_DEFAULT);
    }
    bool Has(const std::string & part) {
        return cmnTestContains(Text(), part);
    }
};

// The client with its protected members in reach of the tests.
class clientTestAccess: public mtsManagerComponentClient
{
public:
    using mtsManagerComponentClient::mtsManagerComponentClient;
    using mtsManagerComponentClient::InterfaceLCMFunction;
    using mtsManagerComponentClient::GeneralInterface;
    using mtsManagerComponentClient::HandleMCSReadyEvent;
    using mtsManagerComponentClient::HandleChangeStateEvent;
    using mtsManagerComponentClient::InterfaceComponentCommands_ComponentCreate;
    using mtsManagerComponentClient::InterfaceComponentCommands_ComponentConfigure;
    using mtsManagerComponentClient::InterfaceComponentCommands_ComponentConnect;
    using mtsManagerComponentClient::InterfaceComponentCommands_ComponentDsconnect;
    using mtsManagerComponentClient::InterfaceComponentCommands_ComponentStart;
    using mtsManagerComponentClient::InterfaceComponentCommands_ComponentStop;
    using mtsManagerComponentClient::InterfaceComponentCommands_ComponentResume;
    using mtsManagerComponentClient::InterfaceComponentCommands_ComponentGetState;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetNamesOfProcesses;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetNamesOfComponents;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetNamesOfInterfaces;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetListOfConnections;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetListOfComponentClasses;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetInterfaceProvidedDescription;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetInterfaceRequiredDescription;
    using mtsManagerComponentClient::InterfaceComponentCommands_LoadLibrary;
    using mtsManagerComponentClient::InterfaceComponentCommands_EnableLogForwarding;
    using mtsManagerComponentClient::InterfaceComponentCommands_DisableLogForwarding;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetLogForwardingStates;
    using mtsManagerComponentClient::InterfaceComponentCommands_GetAbsoluteTimeDiffs;
    using mtsManagerComponentClient::InterfaceLCMCommands_ComponentCreate;
    using mtsManagerComponentClient::InterfaceLCMCommands_ComponentConfigure;
    using mtsManagerComponentClient::InterfaceLCMCommands_ComponentConnect;
    using mtsManagerComponentClient::InterfaceLCMCommands_ComponentDisconnect;
    using mtsManagerComponentClient::InterfaceLCMCommands_ComponentStart;
    using mtsManagerComponentClient::InterfaceLCMCommands_ComponentStop;
    using mtsManagerComponentClient::InterfaceLCMCommands_ComponentResume;
    using mtsManagerComponentClient::InterfaceLCMCommands_ComponentGetState;
    using mtsManagerComponentClient::InterfaceLCMCommands_GetInterfaceProvidedDescription;
    using mtsManagerComponentClient::InterfaceLCMCommands_GetInterfaceRequiredDescription;
    using mtsManagerComponentClient::InterfaceLCMCommands_LoadLibrary;
    using mtsManagerComponentClient::InterfaceLCMCommands_GetListOfComponentClasses;
    using mtsManagerComponentClient::InterfaceLCMCommands_SetLogForwarding;
    using mtsManagerComponentClient::InterfaceLCMCommands_GetLogForwardingState;
    // a state without the life cycle: a client "running" with no thread to serve its queues
    void SetStateForTest(mtsComponentState::Enum state) {
        State = state;
    }
};

// Stands for the server's "InterfaceGCMProvided": every command the client's "InterfaceLCMRequired"
// binds, each noting its name in Calls when it runs (in the caller's thread) and leaving its
// result as it was.
class forwardTestServer: public mtsComponent
{
public:
    forwardTestServer(void):
        mtsComponent("ForwardTestServer")
    {
        // Provided has to be set before the lines below, since Write, Read and Answer all add to
        // it. Without queues a command has finished when the client's call returns, so Calls can
        // be checked at once and nobody has to empty a mailbox. Calls has no lock, so requests
        // from several threads must not overlap.
        Provided = AddInterfaceProvided("InterfaceGCMProvided", MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
        typedef std::vector<std::string> Strings;
        // The flag makes this one a write-return command. The other Answer lines leave it false
        // and become qualified reads.
        Answer<mtsDescriptionComponent, bool>("ComponentCreate", true);
        Write<mtsDescriptionComponent>("ComponentConfigure");
        // This command and the next go by the short texts "Connect" and "Disconnect", the values
        // of ComponentConnect and ComponentDisconnect in the manager's command names. With
        // "Component" in front they would not be found under those names.
        Write<mtsDescriptionConnection>("Connect");
        Write<mtsDescriptionConnection>("Disconnect");
        Write<mtsComponentStatusControl>("ComponentStart");
        Write<mtsComponentStatusControl>("ComponentStop");
        Write<mtsComponentStatusControl>("ComponentResume");
        Answer<mtsDescriptionComponent, mtsComponentState>("ComponentGetState");
        Answer<mtsDescriptionLoadLibrary, bool>("LoadLibrary");
        Write<mtsLogMessage>("PrintLog");
        Write<Strings>("EnableLogForwarding");
        Write<Strings>("DisableLogForwarding");
        Answer<Strings, std::vector<char> >("GetLogForwardingStates");
        Answer<Strings, std::vector<double> >("GetAbsoluteTimeDiffs");
        Read<Strings>("GetNamesOfProcesses");
        Answer<std::string, Strings>("GetNamesOfComponents");
        Answer<mtsDescriptionComponent, mtsDescriptionInterface>("GetNamesOfInterfaces");
        Read<std::vector<mtsDescriptionConnection> >("GetListOfConnections");
        Answer<std::string, std::vector<mtsDescriptionComponentClass> >("GetListOfComponentClasses");
        Answer<mtsDescriptionInterface, mtsInterfaceCommon::InterfaceProvidedDescription>("GetInterfaceProvidedDescription");
        Answer<mtsDescriptionInterface, mtsInterfaceCommon::InterfaceRequiredDescription>("GetInterfaceRequiredDescription");
    }
    // binds the client's functions (and takes the client's observers, which find no events here)
    bool Serve(mtsManagerComponentClient & client) {
        // The client must already own an interface of this name, as the pointer is used unchecked.
        // The bound functions run on the recorders of this object, so it has to outlive the last
        // request of the client.
        return client.GetInterfaceRequired("InterfaceLCMRequired")->ConnectTo(Provided);
    }

    // Set once in the constructor. The interface stays with the component that created it, so
    // nothing here deletes it.
    mtsInterfaceProvided * Provided;
    // Names in the order in which the commands ran, with repeats kept: two starts give
    // "ComponentStart" twice. Each recorder holds the address of this vector, so a test can clear
    // it between steps without binding again.
    std::vector<std::string> Calls;

private:
    // One object per command, because the method alone can't tell commands apart: ComponentStart,
    // ComponentStop and ComponentResume all run the same Write<mtsComponentStatusControl>, and
    // only the Name of the object they run on differs.
    struct recorder {
        std::string Name;
        std::vector<std::string> * Calls;
        template <class _argumentType>
        void Write(const _argumentType &) {
            Calls->push_back(Name);
        }
        template <class _resultType>
        void Read(_resultType &) {
            Calls->push_back(Name);
        }
        // One body serves both qualified reads and write-returns, since either kind passes a
        // constant argument and a result to fill. As the result is not touched, a caller sees the
        // value it put there before the call.
        template <class _argumentType, class _resultType>
        void Answer(const _argumentType &, _resultType &) {
            Calls->push_back(Name);
        }
    };
    // Returns the address of the stored element, which the command keeps for as long as it exists.
    // A list doesn't move its elements when more are added; in a vector, a later push_back could
    // leave the earlier commands with dangling pointers.
    recorder * Add(const char * name) {
        Recorders.push_back(recorder{name, &Calls});
        return &Recorders.back();
    }
    // The last argument is a default-built prototype that gives the command its argument type, so
    // a type used here needs a default constructor. For Strings the prototype is an empty vector.
    template <class _argumentType>
    void Write(const char * name) {
        Provided->AddCommandWrite(&recorder::Write<_argumentType>, Add(name), name, _argumentType());
    }
    template <class _resultType>
    void Read(const char * name) {
        Provided->AddCommandRead(&recorder::Read<_resultType>, Add(name), name, _resultType());
    }
    // a qualified read, or a write-return when asked
    template <class _argumentType, class _resultType>
    void Answer(const char * name, bool writeReturn = false) {
        // The two calls differ only in the kind of command they register. The kind has to fit the
        // function the client binds under that name, which is why the choice is left to the
        // constructor's list.
        if (writeReturn) {
            Provided->AddCommandWriteReturn(&recorder::Answer<_argumentType, _resultType>, Add(name), name,
                                            _argumentType(), _resultType());
        } else {
            Provided->AddCommandQualifiedRead(&recorder::Answer<_argumentType, _resultType>, Add(name), name,
                                              _argumentType(), _resultType());
        }
    }
    // stable addresses for the commands' objects
    std::list<recorder> Recorders;
};
