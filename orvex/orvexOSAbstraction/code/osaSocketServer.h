/*
  Listening IPv4 stream socket that hands out connected sockets.
*/

#pragma once

#include <cmnGenericObject.h>
#include <cmnClassRegisterMacros.h>

#include <osaSocket.h>

/*!
  Owns one listening stream socket, an osaSocket that is never connected
  itself.  AssignPort binds it (port 0 lets the system choose, GetLocalPort
  tells which), Listen opens it to clients, and each Accept returns a new
  connected osaSocket that belongs to the caller.  Failures are reported by the
  result and one log line; nothing throws.
*/
class osaSocketServer: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    osaSocketServer();

    /*! Binds to the wildcard address and the port; the address may be
      reused at once after an earlier server closed.  On failure the
      listening socket is closed. */
    bool AssignPort(unsigned short port);

    /*! Bound local port in host order, 0 when not bound. */
    unsigned short GetLocalPort() const;

    bool Listen(int backlog = 5);

    /*! Waits up to the time-out for a client; null on time-out or failure.
      The socket returned is connected and owned by the caller. */
    osaSocket * Accept(double timeoutInSeconds = 0.0);

    bool Close();

private:
    osaSocketServer(const osaSocketServer &) = delete;
    osaSocketServer & operator=(const osaSocketServer &) = delete;

    osaSocket Listener;
};
