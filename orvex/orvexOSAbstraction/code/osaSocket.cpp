/*
 * Runs one IPv4 socket, TCP or UDP, with waits that end at a deadline. The peer's address is kept
 * in Internals: SetDestination writes it, Connect and a UDP Send read it, and a UDP Receive
 * replaces it with the latest sender. Send and Receive first wait in WaitForDescriptor and then
 * make a single transfer, so they may move fewer bytes than asked. TCP needs a successful Connect,
 * or Connected set otherwise, before either works. Close resets the descriptor and Connected but
 * keeps the destination, so Connect can start again with a new socket. No lock guards this state.
 */
#include <osaSocket.h>

#include <cmnAssert.h>
#include <cmnLogger.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CMN_IMPLEMENT_SERVICES(osaSocket);

namespace {

    // The destination lives in the opaque block as raw bytes; it is copied in and out.
    inline sockaddr_in DestinationOf(const char * internals)
    {
        sockaddr_in destination;
        // A byte copy is needed because a char array may be neither aligned for sockaddr_in nor
        // read through a pointer to it.
        std::memcpy(&destination, internals, sizeof(destination));
        return destination;
    }

    inline void StoreDestination(char * internals, const sockaddr_in & destination)
    {
        std::memcpy(internals, &destination, sizeof(destination));
    }

    std::string DottedAddress(const in_addr & address)
    {
        char text[INET_ADDRSTRLEN] = {0};
        inet_ntop(AF_INET, &address, text, sizeof(text));
        return text;
    }

    // Resolves a host name or a dotted address to its IPv4 addresses in the
    // resolver's order; the reentrant lookup keeps the queries thread-safe.
    bool ResolveIPv4(const std::string & host, std::vector<in_addr> & addresses)
    {
        hostent entry;
        hostent * result = nullptr;
        int lookupError = 0;
        std::vector<char> work(1024);
        while (gethostbyname_r(host.c_str(), &entry, work.data(), work.size(), &result, &lookupError) == ERANGE) {
            // ERANGE means the scratch buffer was too small, so it doubles from 1024 bytes. At
            // 1048576 bytes the size is not yet above the limit, so 2097152 bytes are still tried
            // before the lookup gives up.
            if (work.size() > (1u << 20)) {
                return false;
            }
            work.resize(work.size() * 2);
        }
        // An unknown host can come back with a return value of zero and a null result, so the
        // result pointer decides. The family check keeps the copy below to 4-byte addresses.
        if ((result == nullptr) || (result->h_addrtype != AF_INET) || (result->h_addr_list == nullptr)) {
            return false;
        }
        for (char ** address = result->h_addr_list; *address != nullptr; ++address) {
            in_addr value;
            // The entries point into the scratch buffer, which goes away on return, so each
            // address is copied out.
            std::memcpy(&value, *address, sizeof(value));
            addresses.push_back(value);
        }
        // Addresses are appended and never cleared, so this tells whether the lookup found
        // something only when the caller passes an empty vector, as the callers here do.
        return !addresses.empty();
    }

    // Host name and its addresses; false (with the run-error line) when either step fails.
    bool LocalhostAddresses(std::vector<in_addr> & addresses)
    {
        char hostName[256];
        std::memset(hostName, 0, sizeof(hostName));
        // One byte less than the array is offered: a truncated name may come without its zero
        // byte, and the cleared last byte then ends it.
        if (gethostname(hostName, sizeof(hostName) - 1) != 0) {
            CMN_LOG_RUN_ERROR << "osaSocket: failed to get host name" << std::endl;
            return false;
        }
        CMN_LOG_RUN_VERBOSE << "GetLocalhostIP: hostname is " << hostName << std::endl;
        if (!ResolveIPv4(hostName, addresses)) {
            CMN_LOG_RUN_ERROR << "GetLocalhostIP: invalid host" << std::endl;
            return false;
        }
        return true;
    }
}


unsigned int osaSocket::SizeOfInternals()
{
    return sizeof(sockaddr_in);
}


// A failed socket call does not stop construction: the descriptor stays -1, and the failure shows
// in the log and in the calls that follow.
osaSocket::osaSocket(SocketTypes type):
    SocketType(type),
    SocketDescriptor(-1),
    Connected(false)
{
    // DestinationOf and StoreDestination copy a whole sockaddr_in without checking the block's
    // size, so they rely on this assertion.
    CMN_ASSERT(sizeof(Internals) >= SizeOfInternals());
    // A zero address stands for "no destination yet", which a UDP Receive tests for.
    std::memset(Internals, 0, sizeof(Internals));
    SocketDescriptor = socket(AF_INET, ((type == UDP) ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (SocketDescriptor == -1) {
        CMN_LOG_CLASS_RUN_ERROR << "osaSocket: failed to create a socket" << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_VERBOSE << "osaSocket: created socket " << SocketDescriptor << std::endl;
    }
}


// Takes over an existing descriptor as a TCP socket. The destructor closes it, so the caller must
// not close it as well. Connected starts as false, and until it is set Send and Receive return -1.
osaSocket::osaSocket(int & socketDescriptor):
    SocketType(TCP),
    SocketDescriptor(socketDescriptor),
    Connected(false)
{
    std::memset(Internals, 0, sizeof(Internals));
    if (SocketDescriptor == -1) {
        CMN_LOG_CLASS_RUN_ERROR << "osaSocket: failed to create a socket" << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_VERBOSE << "osaSocket: created socket " << SocketDescriptor << std::endl;
    }
}


osaSocket::~osaSocket()
{
    Close();
}


std::string osaSocket::GetLocalhostIP()
{
    std::vector<in_addr> addresses;
    if (!LocalhostAddresses(addresses)) {
        return std::string();
    }
    // The list holds at least one entry whenever the lookup succeeds, so front is valid. It is
    // whatever the host name resolves to first, which may be a loopback address.
    return DottedAddress(addresses.front());
}


// Appends to the caller's list without clearing it and returns the number added, so the result
// equals the list's size only if the list came in empty.
int osaSocket::GetLocalhostIP(std::vector<std::string> & addressList)
{
    std::vector<in_addr> addresses;
    if (!LocalhostAddresses(addresses)) {
        return 0;
    }
    int index = 0;
    for (const in_addr & address : addresses) {
        addressList.push_back(DottedAddress(address));
        CMN_LOG_RUN_VERBOSE << "Localhost IP (" << index << ") : " << addressList.back() << std::endl;
        ++index;
    }
    return index;
}


// Binds the port on all local interfaces. Port 0 lets the system choose one, which GetLocalPort
// then reports. After a failure the descriptor is gone, so calling this again fails too until
// Connect has made a new TCP socket.
bool osaSocket::AssignPort(unsigned short port)
{
    sockaddr_in local;
    std::memset(&local, 0, sizeof(local));
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(SocketDescriptor, reinterpret_cast<sockaddr *>(&local), sizeof(local)) == -1) {
        CMN_LOG_CLASS_RUN_ERROR << "AssignPort: failed to bind socket" << std::endl;
        Close();
        return false;
    }
    return true;
}


// Gives the port in host byte order. Zero stands for no descriptor, a failed query or another
// address family, and also for a socket not bound yet.
unsigned short osaSocket::LocalPortOf(int descriptor)
{
    sockaddr_in local;
    socklen_t size = sizeof(local);
    std::memset(&local, 0, sizeof(local));
    if ((descriptor == -1)
        || (getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &size) == -1)
        || (local.sin_family != AF_INET)) {
        return 0;
    }
    return ntohs(local.sin_port);
}


unsigned short osaSocket::GetLocalPort() const
{
    return LocalPortOf(SocketDescriptor);
}


void osaSocket::SetDestination(const std::string & host, unsigned short port)
{
    sockaddr_in destination;
    std::memset(&destination, 0, sizeof(destination));
    destination.sin_family = AF_INET;
    destination.sin_port = htons(port);
    // GetIP already answers in network byte order, so only the port is converted. A failed lookup
    // stores address 0, the same as no destination, and only the log tells of it.
    destination.sin_addr.s_addr = GetIP(host);
    std::memset(Internals, 0, sizeof(Internals));
    StoreDestination(Internals, destination);
}


// Makes a new socket after Close has set the descriptor to -1. If this fails the descriptor stays
// -1, and the connect call that follows reports the error.
void osaSocket::CreateStreamSocketIfNeeded()
{
    if (SocketDescriptor != -1) {
        return;
    }
    SocketDescriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (SocketDescriptor == -1) {
        CMN_LOG_CLASS_RUN_ERROR << "osaSocket: failed to create a socket" << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_VERBOSE << "osaSocket: created socket " << SocketDescriptor << std::endl;
    }
}


// Connects to the stored destination and blocks for as long as the system's connect does; no
// time-out applies here.
bool osaSocket::Connect()
{
    if (SocketType == UDP) {
        CMN_LOG_CLASS_RUN_ERROR << "osaSocket: Connect is not allowed with UDP type sockets" << std::endl;
        return false;
    }
    // A connected stream socket cannot be connected a second time, so the old one is closed and
    // replaced.
    if (Connected) {
        Close();
    }
    CreateStreamSocketIfNeeded();
    const sockaddr_in destination = DestinationOf(Internals);
    int result;
    do {
        result = connect(SocketDescriptor, reinterpret_cast<const sockaddr *>(&destination), sizeof(destination));
    } while ((result == -1) && (errno == EINTR));
    if (result == -1) {
        Connected = false;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Connect: connection established" << std::endl;
    Connected = true;
    return true;
}


bool osaSocket::Connect(const std::string & host, unsigned short port)
{
    // The address is resolved here once; a later Connect without arguments goes to the same
    // address with no new lookup.
    SetDestination(host, port);
    return Connect();
}


// Returns a positive number when the descriptor is ready, 0 when the time is up and -1 with errno
// set on failure. Hang-ups and socket errors count as ready, so the following transfer reports
// them. A descriptor of -1 is ignored by ppoll, and the wait simply runs out.
int osaSocket::WaitForDescriptor(int descriptor, short events, double timeoutInSeconds)
{
    // A time-out that is negative or not a number waits not at all; a huge one is bounded.
    if (!(timeoutInSeconds > 0.0)) {
        timeoutInSeconds = 0.0;
    } else if (timeoutInSeconds > static_cast<double>(INT_MAX)) {
        timeoutInSeconds = static_cast<double>(INT_MAX);
    }
    const double wholeSeconds = std::floor(timeoutInSeconds);
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(wholeSeconds);
    // The fraction is cut to whole microseconds. With a time-out of 1.25 and a clock at 5 s
    // 900000000 ns, the sum is 6 s 1150000000 ns, which the carry below turns into 7 s 150000000
    // ns.
    deadline.tv_nsec += static_cast<long>(std::floor((timeoutInSeconds - wholeSeconds) * 1000000.0)) * 1000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    pollfd entry;
    entry.fd = descriptor;
    entry.events = events;
    while (true) {
        // A signal only interrupts the wait: it goes on until the same deadline.
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        timespec left;
        left.tv_sec = deadline.tv_sec - now.tv_sec;
        left.tv_nsec = deadline.tv_nsec - now.tv_nsec;
        // Borrows a second when the nanoseconds go negative: from 6 s 400000000 ns to 7 s
        // 150000000 ns the difference is 1 s -250000000 ns, which becomes 0 s 750000000 ns.
        if (left.tv_nsec < 0) {
            left.tv_sec -= 1;
            left.tv_nsec += 1000000000L;
        }
        // ppoll rejects a negative time, so a deadline already passed becomes zero, which still
        // checks the descriptor once.
        if (left.tv_sec < 0) {
            left.tv_sec = 0;
            left.tv_nsec = 0;
        }
        entry.revents = 0;
        const int result = ppoll(&entry, 1, &left, nullptr);
        if ((result != -1) || (errno != EINTR)) {
            return result;
        }
    }
}


// Returns the number of bytes taken, which for TCP may be less than length; the caller then sends
// the rest itself. On TCP, 0 for a non-empty buffer means there was no room and the connection is
// still up, while -1 means it is not connected or has just been closed.
int osaSocket::Send(const char * buffer, unsigned int length, double timeoutInSeconds)
{
    if ((SocketType != UDP) && !Connected) {
        CMN_LOG_CLASS_RUN_WARNING << "Send: Not Connected " << std::endl;
        return -1;
    }
    // Waiting for room to send; only a failed wait matters, a time-out leaves the
    // non-blocking send below to report a full buffer.
    if (WaitForDescriptor(SocketDescriptor, POLLOUT, timeoutInSeconds) == -1) {
        // Saved first, because the logging calls may change errno.
        const int error = errno;
        CMN_LOG_CLASS_RUN_ERROR << "Send: failed to send because socket is not ready " << SocketDescriptor
                                << " Error: " << error << std::endl;
        if (SocketType != UDP) {
            Close();
        }
        return -1;
    }
    if (SocketType == UDP) {
        const sockaddr_in destination = DestinationOf(Internals);
        const ssize_t sent = sendto(SocketDescriptor, buffer, length, MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr *>(&destination), sizeof(destination));
        if (sent == -1) {
            CMN_LOG_CLASS_RUN_ERROR << "Send: failed to send" << std::endl;
            return -1;
        }
        if (static_cast<unsigned int>(sent) < length) {
            CMN_LOG_CLASS_RUN_WARNING << "Send: failed to send the whole message" << std::endl;
        }
        CMN_LOG_CLASS_RUN_DEBUG << "Send: sent " << sent << " bytes" << std::endl;
        return static_cast<int>(sent);
    }
    // MSG_NOSIGNAL makes a lost peer show as an error instead of raising SIGPIPE. MSG_DONTWAIT
    // applies to this call alone and leaves the descriptor's own mode unchanged.
    const ssize_t sent = send(SocketDescriptor, buffer, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent == -1) {
        const int error = errno;
        if ((error == EWOULDBLOCK) || (error == EAGAIN)) {
            CMN_LOG_CLASS_RUN_WARNING << "Send: failed to send the whole message, missing " << length
                                      << " bytes" << std::endl;
            return 0;
        }
        CMN_LOG_CLASS_RUN_ERROR << "Send: failed to send with Error: " << error << std::endl;
        Close();
        return -1;
    }
    if (static_cast<unsigned int>(sent) < length) {
        CMN_LOG_CLASS_RUN_WARNING << "Send: failed to send the whole message, missing " << (length - sent)
                                  << " bytes" << std::endl;
    }
    CMN_LOG_CLASS_RUN_DEBUG << "Send: sent " << sent << " bytes" << std::endl;
    return static_cast<int>(sent);
}


int osaSocket::Send(const std::string & text)
{
    // Sends exactly the characters of the text, zero bytes among them included, with no
    // terminating zero, and does not wait for room first.
    return Send(text.data(), static_cast<unsigned int>(text.size()), 0.0);
}


// A result of 0 covers a wait that ran out, data gone since the wait and a TCP peer that has
// closed; Connected is left as it was in each case. Callers must go by the count, as a terminating
// zero is not guaranteed.
int osaSocket::Receive(char * buffer, unsigned int capacity, double timeoutInSeconds)
{
    if ((SocketType != UDP) && !Connected) {
        CMN_LOG_CLASS_RUN_WARNING << "Receive: Not Connected " << std::endl;
        return -1;
    }
    const int ready = WaitForDescriptor(SocketDescriptor, POLLIN, timeoutInSeconds);
    if (ready == -1) {
        const int error = errno;
        CMN_LOG_CLASS_RUN_ERROR << "Receive: failed to receive because socket is not ready " << SocketDescriptor
                                << " Error: " << error << std::endl;
        if (SocketType != UDP) {
            Close();
        }
        return -1;
    }
    if (ready == 0) {
        return 0;
    }
    // Room for a terminating zero only when the data leaves at least two bytes free.
    const auto terminate = [buffer, capacity](ssize_t count) {
        // With a capacity of 10, 8 bytes received get a zero at index 8, but 9 bytes get none.
        if (static_cast<size_t>(count) + 1 < capacity) {
            buffer[count] = '\0';
            return true;
        }
        return false;
    };

    if (SocketType == UDP) {
        sockaddr_in sender;
        socklen_t senderSize = sizeof(sender);
        std::memset(&sender, 0, sizeof(sender));
        // One call takes one datagram; whatever exceeds the capacity is discarded, not kept for
        // the next call.
        const ssize_t received = recvfrom(SocketDescriptor, buffer, capacity, MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr *>(&sender), &senderSize);
        if ((received == -1) && ((errno == EWOULDBLOCK) || (errno == EAGAIN))) {
            return 0; // readable but nothing left to read (a datagram dropped after the wait)
        }
        // An empty datagram or an error returns before the sender is looked at, so the destination
        // stays the same and the socket stays open.
        if (received <= 0) {
            return static_cast<int>(received);
        }
        terminate(received);
        CMN_LOG_CLASS_RUN_DEBUG << "Receive: received " << received << " bytes: " << std::endl;
        const sockaddr_in destination = DestinationOf(Internals);
        // Both branches store the sender and differ only in what they log, so the next Send
        // answers whoever wrote last, even if SetDestination had named another peer.
        if (destination.sin_addr.s_addr == 0) {
            CMN_LOG_CLASS_RUN_VERBOSE << "Receive: setting destination address to " << DottedAddress(sender.sin_addr)
                                      << ":" << ntohs(sender.sin_port) << std::endl;
            StoreDestination(Internals, sender);
        } else if ((destination.sin_addr.s_addr != sender.sin_addr.s_addr)
                   || (destination.sin_port != sender.sin_port)) {
            CMN_LOG_CLASS_RUN_VERBOSE << "Receive: updating destination from " << DottedAddress(destination.sin_addr)
                                      << ":" << ntohs(destination.sin_port) << " to " << DottedAddress(sender.sin_addr)
                                      << ":" << ntohs(sender.sin_port) << std::endl;
            StoreDestination(Internals, sender);
        }
        return static_cast<int>(received);
    }

    // Never blocks past the wait, even when the readiness it reported has gone since.
    const ssize_t received = recv(SocketDescriptor, buffer, capacity, MSG_DONTWAIT);
    if (received == 0) {
        return 0; // the peer has closed
    }
    if ((received == -1) && ((errno == EWOULDBLOCK) || (errno == EAGAIN))) {
        return 0;
    }
    if (received < 0) {
        Close();
        CMN_LOG_CLASS_RUN_ERROR << "Receive: failed to receive" << std::endl;
        return -1;
    }
    if (terminate(received)) {
        CMN_LOG_CLASS_RUN_DEBUG << "Receive: received " << received << " bytes: " << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_DEBUG << "Receive: received " << received << " bytes " << std::endl;
    }
    return static_cast<int>(received);
}


uint32_t osaSocket::GetIP(const std::string & host) const
{
    std::vector<in_addr> addresses;
    if (!ResolveIPv4(host, addresses)) {
        CMN_LOG_CLASS_RUN_ERROR << "GetIP: invalid host " << host << std::endl;
        return 0;
    }
    return addresses.front().s_addr;
}


// May be called repeatedly: with no descriptor it only clears Connected and returns true.
// Connected ends up false on both outcomes.
bool osaSocket::Close()
{
    if (SocketDescriptor != -1) {
        const int descriptor = SocketDescriptor;
        // The descriptor is released even when close reports an error, so it is never closed twice.
        SocketDescriptor = -1;
        if (close(descriptor) == -1) {
            const int error = errno;
            CMN_LOG_CLASS_RUN_ERROR << "Close: failed to close socket " << descriptor
                                    << " Error: " << error << std::endl;
            Connected = false;
            return false;
        }
        CMN_LOG_CLASS_RUN_ERROR << "Close: closed socket " << descriptor << std::endl;
    }
    Connected = false;
    return true;
}


// May close the socket: a failed check releases the descriptor, so the next Connect starts with a
// new one. True means only that no error has shown so far, not that the peer still answers.
bool osaSocket::IsConnected()
{
    if (SocketType == UDP) {
        CMN_LOG_CLASS_RUN_WARNING << "IsConnected: Not implemented for UDP packets" << std::endl;
        return false;
    }
    if (!Connected) {
        return false;
    }
    // A time-out of zero makes this a single look without waiting; whether the socket is ready
    // does not matter, only a failed poll does.
    if (WaitForDescriptor(SocketDescriptor, POLLIN | POLLOUT, 0.0) == -1) {
        const int error = errno;
        CMN_LOG_CLASS_RUN_DEBUG << "IsConnected: check failed on socket " << SocketDescriptor
                                << " Error: " << error << std::endl;
        Close();
        return false;
    }
    // A zero-length send reports an error once the peer has reset the connection.
    if (send(SocketDescriptor, nullptr, 0, MSG_NOSIGNAL | MSG_DONTWAIT) == -1) {
        const int error = errno;
        // A full send buffer says nothing against the connection, so these two errors still count
        // as connected.
        if ((error != EWOULDBLOCK) && (error != EAGAIN)) {
            CMN_LOG_CLASS_RUN_DEBUG << "IsConnected: check failed on socket " << SocketDescriptor
                                    << " Error: " << error << std::endl;
            Close();
            return false;
        }
    }
    return true;
}
