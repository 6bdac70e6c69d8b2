/*
 * Exercises stream and datagram sockets over the loopback interface and checks both return values
 * and logged text. Stream tests share a fixture that gives each test a fresh server, a connected
 * client and the accepted peer, so that what one end sends is read at the other. The datagram test
 * builds its own sockets and follows how a receiver takes its reply address from the latest
 * sender. Captures are opened or cleared just before the calls they judge, because several checks
 * compare the whole captured text. Listening and receiving ports come from AssignPort(0) and are
 * read back with GetLocalPort, so no port number is fixed here.
 */
#include "../../orvexCommon/tests/cmnLogCapture.h"

#include <osaSocket.h>
#include <osaSocketServer.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>

namespace {

// Bounds a single blocking accept, send or receive, so that lost data fails a test instead of
// hanging it.
const double WaitSeconds = 5.0;

// Opens the class mask of osaSocket for the scope; declared before a capture so that the
// register's lines about the mask stay out of the captured text.
class ScopedSocketMaskAll
{
public:
    ScopedSocketMaskAll() { cmnLogger::SetMaskClass("osaSocket", CMN_LOG_ALLOW_ALL); }
    // Returns to the default mask, not to the one found on entry, so scopes must not be nested.
    // RegisteredWithoutDynamicCreation expects this default, whatever order the tests run in.
    ~ScopedSocketMaskAll() { cmnLogger::SetMaskClass("osaSocket", CMN_LOG_ALLOW_DEFAULT); }
};

// Receives until the expected number of bytes arrived or a receive gives nothing.
std::string ReceiveText(osaSocket & socket, size_t expected)
{
    std::string result;
    char buffer[256];
    // A stream keeps no message boundaries, so one Send may arrive in several pieces. Each receive
    // offers the full 256 bytes, so the result can also be longer than expected if more was sent.
    while (result.size() < expected) {
        const int count = socket.Receive(buffer, sizeof(buffer), WaitSeconds);
        // A time-out or a closed peer (0) and an error (-1) both end the loop; the caller then
        // compares a text that is too short and fails.
        if (count <= 0) {
            break;
        }
        result.append(buffer, static_cast<size_t>(count));
    }
    return result;
}

// A listening server on a port chosen by the system, and one client connected to it.
class osaSocketStream: public ::testing::Test
{
protected:
    // The order matters: the port is bound before listening, and its number is known before the
    // client connects. One thread is enough because the system completes the connection on the
    // listening socket's queue before Accept fetches it. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_TRUE(Server.AssignPort(0));
        ASSERT_TRUE(Server.Listen());
        Port = Server.GetLocalPort();
        ASSERT_NE(0, Port);
        ASSERT_TRUE(Client.Connect("127.0.0.1", Port));
        Peer.reset(Server.Accept(WaitSeconds));
        ASSERT_NE(nullptr, Peer.get());
    }
    osaSocketServer Server;
    unsigned short Port = 0;
    osaSocket Client{osaSocket::TCP};
    // Owns the socket that Accept returned. Declared last, it is destroyed before Client and
    // Server.
    std::unique_ptr<osaSocket> Peer;
};

}

TEST(osaSocket, RegisteredWithoutDynamicCreation)
{
    for (const char * name : {"osaSocket", "osaSocketServer"}) {
        const cmnClassServicesBase * services = cmnClassRegister::FindClassServices(name);
        ASSERT_NE(nullptr, services) << name;
        EXPECT_EQ("orvexOSAbstraction", services->GetLibraryName()) << name;
        EXPECT_FALSE(services->HasDynamicCreation()) << name;
        EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, services->GetLogLoD()) << name;
    }
    osaSocket socket(osaSocket::UDP);
    // Compares pointers: the object must hand out the register's own entry, not an equal copy.
    EXPECT_EQ(cmnClassRegister::FindClassServices("osaSocket"), socket.Services());
}

TEST(osaSocket, LocalhostAddressesAreAppendedInOrder)
{
    std::vector<std::string> addresses = {"already there"};
    cmnLogCapture capture;
    const int count = osaSocket::GetLocalhostIP(addresses);
    // The entry put in beforehand shows that the call appends and does not clear. The count covers
    // only the added addresses: with two found, count is 2, the size is 3 and the addresses sit at
    // 1 and 2.
    ASSERT_EQ(static_cast<size_t>(count) + 1, addresses.size());
    EXPECT_EQ("already there", addresses[0]);
    const std::string single = osaSocket::GetLocalhostIP();
    // A machine whose own name does not resolve is a legal environment for this test; the failure
    // must then show as an empty string and a log line.
    if (count == 0) {
        EXPECT_EQ("", single);
        EXPECT_TRUE(cmnTestContains(capture.Text(), "GetLocalhostIP: invalid host")) << capture.Text();
        return;
    }
    EXPECT_EQ(addresses[1], single);
    // The log counts from 0 while the vector still has the earlier entry in front, so log index 0
    // belongs to addresses[1].
    for (int index = 0; index < count; ++index) {
        in_addr parsed;
        EXPECT_EQ(1, inet_pton(AF_INET, addresses[index + 1].c_str(), &parsed)) << addresses[index + 1];
        EXPECT_TRUE(cmnTestContains(capture.Text(), "-M Localhost IP (" + std::to_string(index) + ") : "
                                    + addresses[index + 1] + "\n")) << capture.Text();
    }
    EXPECT_TRUE(cmnTestContains(capture.Text(), "-M GetLocalhostIP: hostname is ")) << capture.Text();
}

TEST(osaSocket, GetIPResolvesNamesAndDottedAddresses)
{
    osaSocket socket(osaSocket::UDP);
    EXPECT_EQ(htonl(INADDR_LOOPBACK), socket.GetIP("127.0.0.1"));
    EXPECT_EQ(inet_addr("10.1.2.3"), socket.GetIP("10.1.2.3"));
    EXPECT_EQ(127u, ntohl(socket.GetIP("localhost")) >> 24);
    cmnLogCapture capture;
    // Zero is the failure value, for an empty name as for an octet above 255.
    EXPECT_EQ(0u, socket.GetIP(""));
    EXPECT_EQ(0u, socket.GetIP("300.1.1.1"));
    EXPECT_TRUE(cmnTestContains(capture.Text(), " -  GetIP: invalid host 300.1.1.1\n")) << capture.Text();
}

TEST_F(osaSocketStream, RoundTripOnLoopback)
{
    EXPECT_TRUE(Client.IsConnected());
    EXPECT_TRUE(Peer->IsConnected());
    EXPECT_EQ(5, Client.Send(std::string("hello")));
    EXPECT_EQ("hello", ReceiveText(*Peer, 5));
    const char reply[] = "a longer reply";
    // 14 is the length of the text without its terminating zero, which is not sent.
    EXPECT_EQ(14, Peer->Send(reply, 14, WaitSeconds));
    EXPECT_EQ(reply, ReceiveText(Client, 14));

    // Nothing pending: a zero time-out gives 0 at once.
    char buffer[16];
    EXPECT_EQ(0, Client.Receive(buffer, sizeof(buffer), 0.0));
}

// The zero byte is stored only when at least two bytes of room are left after the data: 6 of 8
// leaves two and is terminated, 7 of 8 leaves one and is not. The pairs with capacities 2 and 3
// show the same limit at the smallest sizes. Callers must therefore rely on the returned count,
// not on a terminator.
TEST_F(osaSocketStream, ZeroByteFollowsOnlyShortData)
{
    // capacity, bytes sent, whether a zero byte is stored after them
    const struct { unsigned int capacity; unsigned int length; bool terminated; } cases[] = {
        {8, 6, true}, {8, 7, false}, {8, 8, false}, {2, 1, false}, {3, 1, true},
    };
    for (const auto & entry : cases) {
        const std::string data(entry.length, 'd');
        ASSERT_EQ(static_cast<int>(entry.length), Client.Send(data));
        // The 'x' filling tells a byte that Receive left alone from a stored zero.
        std::vector<char> buffer(entry.capacity + 1, 'x');
        unsigned int received = 0;
        // Loopback delivers a small block at once; the loop only guards against a split.
        while (received < entry.length) {
            const int count = Peer->Receive(buffer.data() + received, entry.capacity - received, WaitSeconds);
            ASSERT_GT(count, 0);
            received += static_cast<unsigned int>(count);
        }
        EXPECT_EQ(data, std::string(buffer.data(), entry.length));
        // With 8 of 8 the data fills the whole capacity, so there is no following byte to judge.
        if (entry.length < entry.capacity) {
            EXPECT_EQ(entry.terminated ? '\0' : 'x', buffer[entry.length]) << entry.capacity << " " << entry.length;
        }
    }
}

TEST_F(osaSocketStream, PeerCloseIsDetected)
{
    Peer.reset(); // closes the accepted side
    char buffer[16];
    // An orderly close reads as 0, just like a time-out, so the return value alone cannot tell
    // them apart; the loop below looks for the loss itself.
    EXPECT_EQ(0, Client.Receive(buffer, sizeof(buffer), WaitSeconds));
    // The first send after the close is answered by a reset; from then on the zero-length
    // probe fails. Sends and probes never raise SIGPIPE, so this process lives on.
    bool connected = true;
    // At most 500 pauses of 10 ms, about 5 seconds, for the reset to arrive.
    for (int attempt = 0; connected && (attempt < 500); ++attempt) {
        Client.Send(std::string("x"));
        connected = Client.IsConnected();
        if (connected) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_FALSE(connected);
    // Opened only after the loop, since the comparison below takes the whole text and must not see
    // lines logged by the sends above.
    cmnLogCapture capture;
    EXPECT_EQ(-1, Client.Send(std::string("after")));
    EXPECT_EQ("-W Class osaSocket: Send: Not Connected \n", capture.Text());
}

TEST_F(osaSocketStream, FullBufferSendReturnsZero)
{
    // The peer never reads: sends without waiting end in a would-block.
    const std::vector<char> block(65536, 'b');
    cmnLogCapture capture;
    int result = 1;
    // The first result that is not positive ends the loop. The limit of 10000 blocks, about 655
    // MB, only stops a run in which the buffers never fill.
    for (int attempt = 0; (result > 0) && (attempt < 10000); ++attempt) {
        result = Client.Send(block.data(), static_cast<unsigned int>(block.size()), 0.0);
    }
    EXPECT_EQ(0, result);
    // All 65536 bytes missing means that nothing of this block was taken, which matches the result
    // 0.
    EXPECT_TRUE(cmnTestContains(capture.Text(), "-W Class osaSocket: Send: failed to send the whole message, missing 65536 bytes\n"));
    EXPECT_TRUE(Client.IsConnected()); // a full buffer leaves the socket open
}

TEST_F(osaSocketStream, ReconnectAfterClose)
{
    EXPECT_TRUE(Client.Close());
    EXPECT_FALSE(Client.IsConnected());
    {
        cmnLogCapture capture;
        EXPECT_TRUE(Client.Close()); // nothing left to close: no message
        EXPECT_EQ("", capture.Text());
    }
    // Without arguments, Connect uses the destination kept from the fixture's Connect, which Close
    // has not erased.
    ASSERT_TRUE(Client.Connect());
    // The new connection needs its own Accept; Peer still belongs to the closed one.
    std::unique_ptr<osaSocket> second(Server.Accept(WaitSeconds));
    ASSERT_NE(nullptr, second.get());
    EXPECT_EQ(3, Client.Send(std::string("new")));
    EXPECT_EQ("new", ReceiveText(*second, 3));
}

TEST(osaSocket, StreamMisuseIsReportedNotFatal)
{
    osaSocket socket(osaSocket::TCP);
    char buffer[8];
    cmnLogCapture capture;
    EXPECT_EQ(-1, socket.Send(std::string("x")));
    EXPECT_EQ(-1, socket.Receive(buffer, sizeof(buffer), 0.0));
    EXPECT_FALSE(socket.IsConnected());
    // The whole text is compared, so this also shows that IsConnected on an unconnected stream
    // socket logs nothing.
    EXPECT_EQ("-W Class osaSocket: Send: Not Connected \n-W Class osaSocket: Receive: Not Connected \n",
              capture.Text());

    // No listener on a port the system just gave up: the connect fails without a message.
    unsigned short freePort;
    {
        // The probe is bound but never listens, and the end of the scope destroys it and frees the
        // port.
        osaSocketServer probe;
        ASSERT_TRUE(probe.AssignPort(0));
        freePort = probe.GetLocalPort();
    }
    // Drops the two lines checked above, so that the empty text speaks for Connect alone.
    capture.Clear();
    EXPECT_FALSE(socket.Connect("127.0.0.1", freePort));
    EXPECT_EQ("", capture.Text());

    // A descriptor handed over is not marked connected.
    int descriptor = -1;
    osaSocket adopted(descriptor);
    EXPECT_EQ(-1, adopted.Send(std::string("x")));
}

TEST(osaSocket, DatagramRoundTripLearnsDestination)
{
    osaSocket receiver(osaSocket::UDP);
    ASSERT_TRUE(receiver.AssignPort(0));
    const unsigned short port = receiver.GetLocalPort();
    ASSERT_NE(0, port);

    osaSocket first(osaSocket::UDP);
    osaSocket second(osaSocket::UDP);
    ScopedSocketMaskAll verbose;
    cmnLogCapture capture;

    // Connect refuses a datagram socket but leaves its destination set.
    EXPECT_FALSE(first.Connect("127.0.0.1", port));
    EXPECT_TRUE(cmnTestContains(capture.Text(), "osaSocket: Connect is not allowed with UDP type sockets\n"));
    EXPECT_FALSE(first.IsConnected());
    EXPECT_TRUE(cmnTestContains(capture.Text(), "-W Class osaSocket: IsConnected: Not implemented for UDP packets\n"));
    second.SetDestination("127.0.0.1", port);

    char buffer[64];
    // Neither Connect nor SetDestination has sent anything, so the receiver has nothing pending.
    EXPECT_EQ(0, receiver.Receive(buffer, sizeof(buffer), 0.0));

    capture.Clear();
    ASSERT_EQ(4, first.Send("ping", 4, WaitSeconds));
    ASSERT_EQ(4, receiver.Receive(buffer, sizeof(buffer), WaitSeconds));
    // Comparing as a C string relies on the zero byte stored after short data; 4 of 64 bytes
    // leaves ample room.
    EXPECT_STREQ("ping", buffer);
    // Read after the send on purpose: the socket was never bound explicitly, so the system gives
    // it a port only when it first sends.
    const std::string firstAddress = "127.0.0.1:" + std::to_string(first.GetLocalPort());
    EXPECT_TRUE(cmnTestContains(capture.Text(), "-M Class osaSocket: Receive: setting destination address to "
                                + firstAddress + "\n")) << capture.Text();

    // Replies go to the sender just learned.
    ASSERT_EQ(4, receiver.Send(std::string("pong")));
    ASSERT_EQ(4, first.Receive(buffer, sizeof(buffer), WaitSeconds));
    EXPECT_STREQ("pong", buffer);

    capture.Clear();
    // A receiver holds one destination, so this datagram replaces the first sender's address.
    ASSERT_EQ(3, second.Send(std::string("two")));
    ASSERT_EQ(3, receiver.Receive(buffer, sizeof(buffer), WaitSeconds));
    const std::string secondAddress = "127.0.0.1:" + std::to_string(second.GetLocalPort());
    EXPECT_TRUE(cmnTestContains(capture.Text(), "-M Class osaSocket: Receive: updating destination from "
                                + firstAddress + " to " + secondAddress + "\n")) << capture.Text();
    EXPECT_FALSE(cmnTestContains(capture.Text(), "setting destination")) << capture.Text();

    // A further datagram from the same sender changes nothing and logs neither line.
    capture.Clear();
    ASSERT_EQ(5, second.Send(std::string("again")));
    ASSERT_EQ(5, receiver.Receive(buffer, sizeof(buffer), WaitSeconds));
    // The bare word covers both the "setting" and the "updating" line.
    EXPECT_FALSE(cmnTestContains(capture.Text(), "destination")) << capture.Text();
    ASSERT_EQ(5, receiver.Send(std::string("reply")));
    ASSERT_EQ(5, second.Receive(buffer, sizeof(buffer), WaitSeconds));
    EXPECT_STREQ("reply", buffer);
    // The last reply went to the second socket only, so nothing waits here.
    EXPECT_EQ(0, first.Receive(buffer, sizeof(buffer), 0.0));
}

TEST(osaSocket, AssignPortFailureClosesSocket)
{
    osaSocket holder(osaSocket::UDP);
    ASSERT_TRUE(holder.AssignPort(0));
    osaSocket other(osaSocket::UDP);
    cmnLogCapture capture;
    // The holder must stay alive across this call, since its binding is what makes the second bind
    // fail.
    EXPECT_FALSE(other.AssignPort(holder.GetLocalPort()));
    EXPECT_TRUE(cmnTestContains(capture.Text(), " -  AssignPort: failed to bind socket\n")) << capture.Text();
    // A closed socket has no local port, which is reported as 0.
    EXPECT_EQ(0, other.GetLocalPort());
}
