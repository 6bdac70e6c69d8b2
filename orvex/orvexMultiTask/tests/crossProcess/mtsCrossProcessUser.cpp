// A user process for tests across processes. It joins the global manager at --gcm (the port comes
// from config.GCM of ORVEX_ROOT) as process --process (default "UserProc") with --users plain
// components (default 1) named "User", "User2", "User3", ..., each with the required interface
// "Req" that matches the provider's "Prov": functions "SetValue", "GetValue", "Reset", "Compute",
// "Scale" and handlers of "Tick" and "Changed" (reported as "<user> Tick" and
// "<user> Changed <value>"). It then runs the steps of --steps, separated by commas, in order; a
// step is "<name>[@<user number>][:<argument>]" (user 1 when no number is given) and reports one
// line:
//   connect     connects the user's "Req" to --server-component:--server-interface of
//               --server-process: "connect <n> ok=<0|1> id=<connection id> port=<port of the
//               connection's network server>"
//   disconnect  "disconnect <n> ok=<0|1>"
//   gone        waits up to 10 s for the connection's provided-interface proxy to leave this
//               process: "gone <n> <0|1>"
//   set:<v>, get, reset, compute, scale:<v>
//               calls the function: "<step> <n> result=<execution result code>[ value=<v>]"
//   sleep:<s>   pauses: "sleep"
//   waitfile:<path>
//               waits up to 30 s for the file to exist: "waitfile <0|1>"
// After the steps it reports "done"; with --stay 1 it then waits for SIGINT or SIGTERM. It ends
// with status 0, 1 when it cannot start, 2 for bad options or steps. --log-classes names classes
// (comma-separated) whose every line goes to orvexLog.txt of the working folder.
#include "mtsCrossProcessProgram.h"

#include <mtsComponent.h>
#include <mtsComponentProxy.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerGlobalInterface.h>
#include <mtsManagerLocal.h>

#include <osaSleep.h>

#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace {

std::string Text(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

class mtsCrossProcessUserComponent: public mtsComponent
{
public:
    explicit mtsCrossProcessUserComponent(const std::string & name):
        mtsComponent(name)
    {
        mtsInterfaceRequired * required = AddInterfaceRequired("Req");
        required->AddFunction("SetValue", SetValue);
        required->AddFunction("GetValue", GetValue);
        required->AddFunction("Reset", Reset);
        required->AddFunction("Compute", Compute);
        required->AddFunction("Scale", Scale);
        required->AddEventHandlerVoid(&mtsCrossProcessUserComponent::Tick, this, "Tick", MTS_EVENT_HANDLER_NOT_QUEUED);
        required->AddEventHandlerWrite(&mtsCrossProcessUserComponent::Changed, this, "Changed", MTS_EVENT_HANDLER_NOT_QUEUED);
    }

    mtsFunctionWrite SetValue;
    mtsFunctionRead GetValue;
    mtsFunctionVoid Reset;
    mtsFunctionVoidReturn Compute;
    mtsFunctionWriteReturn Scale;

    // the connection's provided-interface proxy ("<interface>ForConn<id>"), empty when unbound
    std::string ConnectedInterfaceName(void) const {
        const mtsInterfaceRequired * required = GetInterfaceRequired("Req");
        const mtsInterfaceProvided * copy = required ? dynamic_cast<const mtsInterfaceProvided *>(
                                                           required->GetConnectedInterface())
                                                     : nullptr;
        const mtsInterfaceProvided * original = copy ? copy->GetOriginalInterface() : nullptr;
        return original ? original->GetName() : (copy ? copy->GetName() : std::string());
    }
    // remembered at connect, for the later steps
    std::string ConnectionInterface;

private:
    void Tick(void) {
        mtsCrossProcess::Report(GetName() + " Tick");
    }
    void Changed(const double & value) {
        mtsCrossProcess::Report(GetName() + " Changed " + Text(value));
    }
};

struct Step {
    std::string Name;
    size_t User = 1;
    std::string Argument;
};

bool ParseSteps(const std::string & text, std::vector<Step> & steps)
{
    static const std::regex form("([a-z]+)(@([0-9]+))?(:(.*))?");
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        std::smatch match;
        if (!std::regex_match(item, match, form)) {
            std::fprintf(stderr, "bad step \"%s\"\n", item.c_str());
            return false;
        }
        Step step;
        step.Name = match[1];
        if (match[3].matched) {
            step.User = std::stoul(match[3]);
        }
        step.Argument = match[5];
        steps.push_back(step);
    }
    return true;
}

unsigned int ConnectionIDOf(const std::string & interfaceName)
{
    const size_t mark = interfaceName.rfind("ForConn");
    return (mark == std::string::npos) ? mtsManagerLocal::InvalidConnectionID
                                       : static_cast<unsigned int>(std::stoul(interfaceName.substr(mark + 7)));
}

std::string PortOf(const std::string & endpointInfo)
{
    std::smatch match;
    return std::regex_search(endpointInfo, match, std::regex("-p ([0-9]+)")) ? match[1].str() : std::string("0");
}

} // namespace

int main(int argc, char * argv[])
{
    const osaStopSignals stopSignals;
    std::map<std::string, std::string> options = {
        {"gcm", "127.0.0.1"}, {"process", "UserProc"}, {"users", "1"}, {"server-process", "ProvProc"},
        {"server-component", "Provider"}, {"server-interface", "Prov"}, {"steps", ""}, {"stay", "0"}, {"log-classes", ""}};
    std::vector<Step> steps;
    if (!mtsCrossProcess::ParseOptions(argc, argv, options) || !ParseSteps(options["steps"], steps)) {
        return 2;
    }
    mtsManagerLocal * manager = mtsCrossProcess::Join(options);
    if (!manager) {
        return 1;
    }
    std::vector<std::unique_ptr<mtsCrossProcessUserComponent> > users;
    for (size_t index = 1; index <= std::stoul(options["users"]); ++index) {
        users.emplace_back(new mtsCrossProcessUserComponent((index == 1) ? "User" : "User" + std::to_string(index)));
        if (!manager->AddComponent(users.back().get())) {
            std::fprintf(stderr, "failed to add %s\n", users.back()->GetName().c_str());
            return 1;
        }
    }
    manager->CreateAll();
    manager->StartAll();
    const std::string & process = options["process"];
    const std::string & serverProcess = options["server-process"];
    const std::string & serverComponent = options["server-component"];
    const std::string & serverInterface = options["server-interface"];
    const std::string serverProxy = mtsManagerGlobal::GetComponentProxyName(serverProcess, serverComponent);

    for (const Step & step : steps) {
        if ((step.User < 1) || (step.User > users.size())) {
            std::fprintf(stderr, "no user %zu\n", step.User);
            return 2;
        }
        mtsCrossProcessUserComponent & user = *users[step.User - 1];
        const std::string head = step.Name + " " + std::to_string(step.User);
        if (step.Name == "connect") {
            const bool connected = manager->Connect(process, user.GetName(), "Req", serverProcess, serverComponent,
                                                    serverInterface, 10);
            user.ConnectionInterface = user.ConnectedInterfaceName();
            const unsigned int id = ConnectionIDOf(user.ConnectionInterface);
            std::string endpointInfo;
            if (connected && manager->GetManagerGlobal()) {
                manager->GetManagerGlobal()->GetInterfaceProvidedProxyAccessInfo(id, endpointInfo);
            }
            mtsCrossProcess::Report(head + " ok=" + std::to_string(connected) + " id=" + std::to_string(id)
                                    + " port=" + PortOf(endpointInfo));
        } else if (step.Name == "disconnect") {
            const bool disconnected = manager->Disconnect(process, user.GetName(), "Req", serverProcess, serverComponent,
                                                          serverInterface);
            mtsCrossProcess::Report(head + " ok=" + std::to_string(disconnected));
        } else if (step.Name == "gone") {
            const std::string interfaceName = user.ConnectionInterface;
            const bool gone = mtsCrossProcess::WaitFor([manager, &serverProxy, &interfaceName] {
                const mtsComponent * proxy = manager->GetComponent(serverProxy);
                return !proxy || !proxy->GetInterfaceProvided(interfaceName);
            }, 10.0);
            mtsCrossProcess::Report(head + " " + std::to_string(gone));
        } else if (step.Name == "set") {
            mtsCrossProcess::Report(head + " result="
                                    + std::to_string(user.SetValue(std::stod(step.Argument)).GetResult()));
        } else if (step.Name == "get") {
            double value = 0.0;
            const int result = user.GetValue(value).GetResult();
            mtsCrossProcess::Report(head + " result=" + std::to_string(result) + " value=" + Text(value));
        } else if (step.Name == "reset") {
            mtsCrossProcess::Report(head + " result=" + std::to_string(user.Reset.ExecuteBlocking().GetResult()));
        } else if (step.Name == "compute") {
            mtsDouble value(0.0);
            const int result = user.Compute(value).GetResult();
            mtsCrossProcess::Report(head + " result=" + std::to_string(result) + " value=" + Text(*value.GetValuePointer()));
        } else if (step.Name == "scale") {
            double value = 0.0;
            const int result = user.Scale(std::stod(step.Argument), value).GetResult();
            mtsCrossProcess::Report(head + " result=" + std::to_string(result) + " value=" + Text(value));
        } else if (step.Name == "sleep") {
            osaSleep(std::stod(step.Argument));
            mtsCrossProcess::Report("sleep");
        } else if (step.Name == "waitfile") {
            const std::string path = step.Argument;
            struct stat status;
            mtsCrossProcess::Report("waitfile " + std::to_string(mtsCrossProcess::WaitFor([&path, &status] {
                                        return stat(path.c_str(), &status) == 0;
                                    }, 30.0)));
        } else {
            std::fprintf(stderr, "unknown step \"%s\"\n", step.Name.c_str());
            return 2;
        }
    }
    mtsCrossProcess::Report("done");
    if (options["stay"] == "1") {
        stopSignals.Wait();
    }
    manager->KillAll();
    manager->Cleanup();
    return 0;
}
