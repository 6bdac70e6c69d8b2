/*
  One IPv4 datagram or stream socket.
*/

#pragma once

#include <cmnGenericObject.h>
#include <cmnClassRegisterMacros.h>

#include <cstdint>
#include <string>
#include <vector>

/*!
  Wrapper of one IPv4 socket with a send and a receive bounded by a time-out.

  The object owns its descriptor and closes it when destroyed; it is in one of
  three states: no socket (descriptor -1), socket open, or connected (stream
  sockets only).  A datagram socket sends to its destination, which is set by
  SetDestination or Connect (host, port) and otherwise learned from each
  datagram received.  Failures are reported by the result (false, 0, -1 or an
  empty string) and one log line; nothing throws.  Every send uses
  MSG_NOSIGNAL, so a peer that has gone away never raises SIGPIPE.

  One object is used by one thread at a time; the static queries may run in
  any thread.
*/
class osaSocket: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    friend class osaSocketServer;

public:
    enum SocketTypes { UDP = 0, TCP = 1 };

    /*! Creates a datagram socket for UDP and a stream socket otherwise. */
    osaSocket(SocketTypes type);

    /*! Takes ownership of an open stream-socket descriptor.  The object is not
      marked connected: Send and Receive refuse it until Connect runs. */
    osaSocket(int & socketDescriptor);

    ~osaSocket();

    /*! First IPv4 address of this host as dotted text, or an empty string. */
    static std::string GetLocalhostIP();

    /*! Appends every IPv4 address of this host, in the resolver's order, to
      the list (which is not cleared) and returns how many were appended. */
    static int GetLocalhostIP(std::vector<std::string> & addresses);

    /*! Binds to the wildcard address and the port (0 lets the system choose
      one, see GetLocalPort).  On failure the socket is closed. */
    bool AssignPort(unsigned short port);

    /*! Local port the socket is bound to, in host order; 0 when it has no
      socket or is not bound yet. */
    unsigned short GetLocalPort() const;

    /*! Destination address; an unresolved host leaves the address 0. */
    void SetDestination(const std::string & host, unsigned short port);

    /*! Connects a stream socket to the destination, creating a new socket
      when the object holds none.  Refused for datagram sockets. */
    bool Connect();

    /*! SetDestination, then Connect.  A datagram socket keeps the
      destination although the connect is refused. */
    bool Connect(const std::string & host, unsigned short port);

    /*! Waits up to the time-out for the socket to take data, then sends
      without blocking.  Returns the bytes sent, 0 when a stream socket's
      buffer is full, or -1.  A short send is not retried. */
    int Send(const char * buffer, unsigned int length, double timeoutInSeconds = 0.0);

    /*! Sends the characters of the text (no terminating zero), time-out 0. */
    int Send(const std::string & text);

    /*! Waits up to the time-out for data, then reads what has arrived, at most
      capacity bytes.  Returns the byte count, 0 on time-out or when a stream
      peer has closed, or -1.  A zero byte follows the data when it is shorter
      than capacity - 1. */
    int Receive(char * buffer, unsigned int capacity, double timeoutInSeconds = 0.0);

    /*! First IPv4 address of the host in network byte order; 0 when the host
      does not resolve. */
    uint32_t GetIP(const std::string & host) const;

    bool Close();

    /*! Stream sockets only: false once the peer is known to be gone (the
      socket is then closed). */
    bool IsConnected();

private:
    osaSocket(const osaSocket &) = delete;
    osaSocket & operator=(const osaSocket &) = delete;

    static unsigned int SizeOfInternals();
    void CreateStreamSocketIfNeeded();

    // Waits for the events on one descriptor; the result of the platform wait.
    static int WaitForDescriptor(int descriptor, short events, double timeoutInSeconds);
    static unsigned short LocalPortOf(int descriptor);

    // Destination as a platform IPv4 socket address; address 0 means not set.
    char Internals[16];
    int SocketType;
    int SocketDescriptor;
    bool Connected;
};
