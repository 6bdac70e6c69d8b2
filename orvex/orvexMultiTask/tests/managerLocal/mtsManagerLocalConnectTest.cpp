// Registering, connecting and disconnecting through the standalone local manager's global manager.
// ctest runs every case in a process of its own.
#include "mtsManagerLocalTestHelpers.h"

#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

#include <osaSleep.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
    // A client "C" with required "Req" and a server "S" with provided "Prov", both admitted.
    class mtsManagerLocalConnectTest: public ::testing::Test
    {
    protected:
        // Members are initialised in the order of their declaration, so Manager is set before
        // Global is taken from it. The cast gives null if the manager behind the interface is of
        // another type, which SetUp checks before a case uses it.
        mtsManagerLocalConnectTest(void):
            Manager(mtsManagerLocal::GetInstance()),
            Global(dynamic_cast<mtsManagerGlobal *>(Manager->GetManagerGlobal())),
            Client("C"),
            Server("S")
        {
            // The interfaces are added before the components are admitted in SetUp, so the cases
            // start with both already known to the global manager.
            Client.AddInterfaceRequired("Req");
            Server.AddInterfaceProvided("Prov");
        }
        // The checks stand here because a fatal assertion returns from its function, which a
        // constructor does not allow. If one fails, the test body is not run.
        void SetUp(void) override {
            ASSERT_NE(nullptr, Global);
            ASSERT_TRUE(Manager->AddComponent(&Client));
            ASSERT_TRUE(Manager->AddComponent(&Server));
        }
        // whether the global manager still holds a connection of "C":"Req", within a bound
        bool ConnectionGoneWithin(double seconds) const {
            // A connection is taken down after the disconnecting call has returned, so the cases
            // poll for it. Only the sleeps are counted: 10.0 seconds means about a thousand
            // checks, and somewhat more real time.
            for (double waited = 0.0; waited < seconds; waited += 0.01) {
                if (Global->GetConnectionID("LCM", "C", "Req") == mtsManagerLocal::InvalidConnectionID) {
                    return true;
                }
                osaSleep(0.01);
            }
            return false;
        }

        // Declared first, so it is in place before the manager is fetched and outlives the
        // components.
        managerLocalTestPauses Pauses;
        mtsManagerLocal * Manager;
        mtsManagerGlobal * Global;
        mtsComponent Client;
        mtsComponent Server;
    };
}

TEST_F(mtsManagerLocalConnectTest, RegisterInterfacesAddsOnlyWhatIsNewAndPausesForEach)
{
    managerLocalTestLog log;
    const size_t before = Pauses.Total();
    // One call goes by pointer and one by name. Both succeed although there is nothing to add, and
    // the unchanged total below shows that no pause was spent on them.
    EXPECT_TRUE(Manager->RegisterInterfaces(&Client));
    EXPECT_TRUE(Manager->RegisterInterfaces("S"));
    EXPECT_EQ(before, Pauses.Total());
    // An interface added after its component was admitted is not passed on by itself; it takes
    // another RegisterInterfaces call.
    Server.AddInterfaceProvided("Later");
    Client.AddInterfaceRequired("LaterReq");
    EXPECT_TRUE(Manager->RegisterInterfaces("S"));
    EXPECT_TRUE(Manager->RegisterInterfaces("C"));
    // One new interface on each side makes two pauses of 0.1 seconds.
    EXPECT_EQ(before + 2, Pauses.Count(0.1));
    EXPECT_TRUE(Global->FindInterfaceProvidedOrOutput("LCM", "S", "Later"));
    EXPECT_TRUE(Global->FindInterfaceRequiredOrInput("LCM", "C", "LaterReq"));

    log.Clear();
    // The cast chooses the overload, since a bare nullptr could also be converted to a string. A
    // null component is refused silently, an unknown name with a log line.
    EXPECT_FALSE(Manager->RegisterInterfaces(static_cast<mtsComponent *>(nullptr)));
    EXPECT_EQ("", log.Text());
    EXPECT_FALSE(Manager->RegisterInterfaces("Nobody"));
    EXPECT_TRUE(log.Has("RegisterInterfaces: invalid component name: \"Nobody\""));
}

TEST_F(mtsManagerLocalConnectTest, ConnectSetupThenNotifyRecordsALocalConnection)
{
    cmnClassRegister::SetLogMask("mtsManagerLocal", CMN_LOG_ALLOW_ALL);
    managerLocalTestLog log;
    // the manager components' own links are confirmed already
    std::vector<mtsDescriptionConnection> before;
    // The list is not empty at the start, so the counts below are compared with this one and not
    // with fixed numbers.
    Global->GetListOfConnections(before);
    const int id = Manager->ConnectSetup("C", "Req", "S", "Prov");
    // Zero is a valid id; failure is -1.
    ASSERT_LE(0, id);
    EXPECT_TRUE(log.Has("Connect: new connection id: LOCAL (" + std::to_string(id) + ") for LCM:C:Req - LCM:S:Prov"));
    // recorded, not yet confirmed
    EXPECT_EQ(static_cast<unsigned int>(id), Global->GetConnectionID("LCM", "C", "Req"));
    std::vector<mtsDescriptionConnection> confirmed;
    // The same connection is visible by id but not in this list until ConnectNotify has confirmed
    // it, so the size is unchanged.
    Global->GetListOfConnections(confirmed);
    EXPECT_EQ(before.size(), confirmed.size());
    // Emptied so that the next count is right whether the call replaces the contents or appends to
    // them.
    confirmed.clear();

    EXPECT_TRUE(Manager->ConnectNotify(id, "C", "Req", "S", "Prov"));
    EXPECT_TRUE(log.Has("Connect: successfully established local connection: C:Req - S:Prov"));
    Global->GetListOfConnections(confirmed);
    ASSERT_EQ(before.size() + 1, confirmed.size());
    // The new entry is found by its client's name, as its place in the list is not promised.
    const auto added = std::find_if(confirmed.begin(), confirmed.end(), [](const mtsDescriptionConnection & connection) {
        return connection.Client.ComponentName == "C";
    });
    ASSERT_NE(confirmed.end(), added);
    EXPECT_EQ(static_cast<unsigned int>(id), added->ConnectionID);
    EXPECT_EQ("Req", added->Client.InterfaceName);
    EXPECT_EQ("S", added->Server.ComponentName);
    EXPECT_EQ("Prov", added->Server.InterfaceName);
    // the same pair again: the global manager gives no second id
    log.Clear();
    // The refusal holds although the pair is fully connected and not merely set up; a caller has
    // to disconnect before it can get a new id.
    EXPECT_EQ(-1, Manager->ConnectSetup("C", "Req", "S", "Prov"));
    EXPECT_TRUE(log.Has("Connect: failed to get connection id from Global Component Manager: C:Req - S:Prov"));
}

TEST_F(mtsManagerLocalConnectTest, ConnectSetupNamesTheAvailableComponentsInOrder)
{
    managerLocalTestLog log;
    // The client is registered first, so its name is the one reported. The list is sorted, holds
    // the manager components as well, and has a space after each name, the last one included.
    EXPECT_EQ(-1, Manager->ConnectSetup("Nobody", "Req", "S", "Prov"));
    EXPECT_TRUE(log.Has("Connect: failed to register interfaces for component \"Nobody\", the following component(s) "
                        "are available: C LCM_MCC MCS S \n"));
    // Here the client passes and the server's name is the one that fails.
    EXPECT_EQ(-1, Manager->ConnectSetup("C", "Req", "Nowhere", "Prov"));
    EXPECT_TRUE(log.Has("Connect: failed to register interfaces for component \"Nowhere\","));
}

TEST_F(mtsManagerLocalConnectTest, ARefusedNotifyTakesTheConnectionBack)
{
    const int id = Manager->ConnectSetup("C", "Req", "S", "Prov");
    ASSERT_LE(0, id);
    managerLocalTestLog log;
    // An id that was not handed out for this pair: if setup gave 4, the notification is sent with
    // 1004.
    const int wrong = id + 1000;
    // The names are right and only the id is wrong. The failed notification still gives up the
    // connection that setup recorded for these names, so a caller need not disconnect after a
    // false result.
    EXPECT_FALSE(Manager->ConnectNotify(wrong, "C", "Req", "S", "Prov"));
    EXPECT_TRUE(log.Has("Connect: failed to notify GCM of this connection (" + std::to_string(wrong)
                        + "): C:Req - S:Prov"));
    EXPECT_FALSE(log.Has("Connect: clean up error"));
    // handed to the global manager's teardown
    EXPECT_TRUE(ConnectionGoneWithin(10.0));
}

TEST_F(mtsManagerLocalConnectTest, SixNamesInOneProcessAreARequestToTheClient)
{
    managerLocalTestLog log;
    const size_t before = Pauses.Total();
    // The process names are not compared with this one's: the client connects the two components
    // of this process, under this process's name.
    EXPECT_TRUE(Manager->Connect("Elsewhere", "C", "Req", "Elsewhere", "S", "Prov", 10));
    mtsInterfaceRequired * required = Client.GetInterfaceRequired("Req");
    // Success of Connect means the request was accepted. The interfaces are joined a little later,
    // so the case waits up to ten seconds before looking at the result.
    for (double waited = 0.0; !required->GetConnectedInterface() && (waited < 10.0); waited += 0.01) {
        osaSleep(0.01);
    }
    EXPECT_NE(nullptr, required->GetConnectedInterface());
    // Checks the server's end as well: exactly one user has been counted.
    EXPECT_EQ(1u, Server.GetInterfaceProvided("Prov")->GetNumberOfEndUsers());
    EXPECT_EQ(1u, log.Count("Connect: successfully established local connection: C:Req - S:Prov"));
    // Ten retries were allowed, but the first attempt went through, so no pause was made.
    EXPECT_EQ(before, Pauses.Total());
    // The connection is filed under "LCM", and the name given in the call was not registered as a
    // process.
    EXPECT_NE(mtsManagerLocal::InvalidConnectionID, Global->GetConnectionID("LCM", "C", "Req"));
    EXPECT_FALSE(Global->FindProcess("Elsewhere"));
}

TEST_F(mtsManagerLocalConnectTest, SixNameRefusals)
{
    managerLocalTestLog log;
    // Neither "A" nor "B" is this process and the two differ, so the call is refused before any
    // attempt: ten retries are allowed, yet no one-second pause is counted.
    EXPECT_FALSE(Manager->Connect("A", "C", "Req", "B", "S", "Prov", 10));
    EXPECT_TRUE(log.Has("Connect: cannot connect two external components."));
    EXPECT_EQ(0u, Pauses.Count(1.0));

    // no such process: every attempt is refused, with a line and a pause each
    struct Case {
        unsigned int retries;
    };
    // With 3 the log shows 1/3, 2/3 and 3/3 and three pauses of one second are made. With 0 there
    // is no retry line and no pause, only the final failure.
    for (const Case & row : {Case{3}, Case{0}}) {
        SCOPED_TRACE(row.retries);
        // Cleared for each row, so that the count of retry lines below belongs to this row alone.
        log.Clear();
        // The pause counter is not reset between the rows: the second one starts from the three
        // pauses of the first, so only the difference is checked.
        const size_t pausesBefore = Pauses.Count(1.0);
        EXPECT_FALSE(Manager->Connect("LCM", "C", "Req", "Remote", "S", "Prov", row.retries));
        for (unsigned int attempt = 1; attempt <= row.retries; ++attempt) {
            EXPECT_TRUE(log.Has("Connect: Waiting for connection to be established.... Retrying "
                                + std::to_string(attempt) + "/" + std::to_string(row.retries)));
        }
        EXPECT_EQ(row.retries, log.Count("Connect: Waiting for connection to be established"));
        EXPECT_EQ(pausesBefore + row.retries, Pauses.Count(1.0));
        EXPECT_TRUE(log.Has("Connect: failed to get new connection id: LCM:C:Req - Remote:S:Prov"));
    }
}

TEST_F(mtsManagerLocalConnectTest, DisconnectForms)
{
    managerLocalTestLog log;
    // link down: reported done, nothing asked
    Manager->SetGCMConnected(false);
    // The u suffix selects the form that takes an id. No connection with this id was made here,
    // and the call still returns true, because with the link down the request is dropped before it
    // is looked up.
    EXPECT_TRUE(Manager->Disconnect(5u));
    EXPECT_TRUE(log.Has("Disconnect: GCM disconnected -- Disconnection request ignored (connection id [ 5 ])"));
    EXPECT_TRUE(Manager->Disconnect("C", "Req", "S", "Prov"));
    EXPECT_TRUE(log.Has("Disconnect: GCM disconnected -- disconnection request ignored: \"LCM:C:Req - LCM:S:Prov\n"));
    // The link has to be up again for the refusals below, as they would otherwise be reported as
    // done.
    Manager->SetGCMConnected(true);

    log.Clear();
    EXPECT_FALSE(Manager->Disconnect(12345u));
    EXPECT_TRUE(log.Has("Disconnect: disconnection request failed: connection id [ 12345 ]"));
    // The two interfaces exist but have not been connected yet, so the request by names fails too.
    EXPECT_FALSE(Manager->Disconnect("C", "Req", "S", "Prov"));
    EXPECT_TRUE(log.Has("Disconnect: disconnection request failed: \"LCM:C:Req - LCM:S:Prov\n"));
    // Two different process names, neither of them this one, are refused just as Connect refuses
    // them.
    EXPECT_FALSE(Manager->Disconnect("A", "C", "Req", "B", "S", "Prov"));
    EXPECT_TRUE(log.Has("Disconnect: disconnection failed."));

    // six names with one process name: the request goes out with this process's name
    const int id = Manager->ConnectSetup("C", "Req", "S", "Prov");
    ASSERT_LE(0, id);
    ASSERT_TRUE(Manager->ConnectNotify(id, "C", "Req", "S", "Prov"));
    // "P" is not a known process. As with Connect, two equal names are taken to mean this process,
    // so the connection under "LCM" is the one removed.
    EXPECT_TRUE(Manager->Disconnect("P", "C", "Req", "P", "S", "Prov"));
    // Waiting here is also needed for the next step: while the old connection is still held,
    // ConnectSetup for the same pair would return -1.
    EXPECT_TRUE(ConnectionGoneWithin(10.0));
    // and by id, a connection is handed over the same way
    const int next = Manager->ConnectSetup("C", "Req", "S", "Prov");
    ASSERT_LE(0, next);
    // This connection was set up but never confirmed with ConnectNotify; its id is enough to have
    // it removed.
    EXPECT_TRUE(Manager->Disconnect(static_cast<unsigned int>(next)));
    EXPECT_TRUE(ConnectionGoneWithin(10.0));
}

TEST_F(mtsManagerLocalConnectTest, AConnectionMadeDirectlyIsUndoneAtOnce)
{
    mtsInterfaceRequired * required = Client.GetInterfaceRequired("Req");
    // Joins the interfaces without going through either manager, so no connection id exists for
    // the pair.
    ASSERT_TRUE(required->ConnectTo(Server.GetInterfaceProvided("Prov")));
    ASSERT_NE(nullptr, required->GetConnectedInterface());
    // With no recorded connection to hand over, the manager undoes the link itself before
    // returning. That is why the checks below follow directly, without the wait used in the other
    // cases.
    EXPECT_TRUE(Manager->Disconnect("C", "Req", "S", "Prov"));
    EXPECT_EQ(nullptr, required->GetConnectedInterface());
    // Both ends are released: the client has no connected interface and the server counts no user.
    EXPECT_EQ(0u, Server.GetInterfaceProvided("Prov")->GetNumberOfEndUsers());
}
