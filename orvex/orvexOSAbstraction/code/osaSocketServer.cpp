/*
 * Binding, port queries and closing are passed on to one listening osaSocket, while listening and
 * accepting work directly on its descriptor through friend access. The calls go AssignPort,
 * Listen, then Accept once per client. Accept waits for a pending client, takes it without
 * blocking and wraps the new descriptor in an osaSocket.
 */
#include <osaSocketServer.h>

#include <cmnLogger.h>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

CMN_IMPLEMENT_SERVICES(osaSocketServer);


osaSocketServer::osaSocketServer():
    Listener(osaSocket::TCP)
{
}


bool osaSocketServer::AssignPort(unsigned short port)
{
    const int reuse = 1;
    // Has to come before the bind, which is when the system checks whether the port may be reused.
    setsockopt(Listener.SocketDescriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    return Listener.AssignPort(port);
}


unsigned short osaSocketServer::GetLocalPort() const
{
    return Listener.GetLocalPort();
}


bool osaSocketServer::Listen(int backlog)
{
    if (listen(Listener.SocketDescriptor, backlog) == -1) {
        // Saved first, since the logging calls may overwrite errno.
        const int error = errno;
        CMN_LOG_CLASS_RUN_ERROR << "Listen: failed to listen on socket " << Listener.SocketDescriptor
                                << " Error: " << error << std::endl;
        return false;
    }
    return true;
}


osaSocket * osaSocketServer::Accept(double timeoutInSeconds)
{
    const int ready = osaSocket::WaitForDescriptor(Listener.SocketDescriptor, POLLIN, timeoutInSeconds);
    if (ready == -1) {
        const int error = errno;
        CMN_LOG_CLASS_RUN_ERROR << "Accept: failed to wait on socket " << Listener.SocketDescriptor
                                << " Error: " << error << std::endl;
        return nullptr;
    }
    // A time-out is an ordinary outcome, so it returns null without a log line.
    if (ready == 0) {
        return nullptr;
    }
    // Non-blocking, so that a client that gave up between the wait and the accept cannot hang us.
    int client = accept4(Listener.SocketDescriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client == -1) {
        const int error = errno;
        CMN_LOG_CLASS_RUN_ERROR << "Accept: failed to accept on socket " << Listener.SocketDescriptor
                                << " Error: " << error << std::endl;
        return nullptr;
    }
    // Back to blocking: osaSocket bounds its own waits.
    const int flags = fcntl(client, F_GETFL);
    if (flags != -1) {
        fcntl(client, F_SETFL, flags & ~O_NONBLOCK);
    }
    osaSocket * result = new osaSocket(client);
    // The descriptor constructor leaves the socket unconnected, and Send and Receive would refuse
    // it.
    result->Connected = true;
    return result;
}


bool osaSocketServer::Close()
{
    return Listener.Close();
}
