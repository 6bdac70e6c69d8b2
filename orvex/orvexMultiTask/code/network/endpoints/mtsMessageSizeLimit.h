/*
  The size bound of the messages on one endpoint's links: Ice.MessageSizeMax of the endpoint's
  communicator. Ice does not refuse one message over it: the side that receives it closes the
  whole connection, so every call then in flight fails and the link is gone until a new connect.
  A call whose serialized argument, or whose answer, would not fit is therefore refused where it
  is made (the sender's side for an argument, the answering side for a result), and the link
  stays up.

  Fits answers for the payload alone (the serialized text a message carries): HeaderAllowance
  bytes of the limit are kept for what Ice adds around it. One value, copied freely.
*/
#pragma once

#include <Ice/Properties.h>

#include <cstddef>
#include <string>

class mtsMessageSizeLimit
{
public:
    // Bytes kept for what Ice adds to a payload: the protocol header, the request id, the target's
    // identity and facet, the operation's name, the context (the connection key), the
    // encapsulation header and the other parameters. They take under 300 bytes on these links.
    static const size_t HeaderAllowance = 1024;
    // Ice's bound without the key, in KB
    static const int DefaultKilobytes = 1024;

    // Ice's default bound
    mtsMessageSizeLimit(void);
    explicit mtsMessageSizeLimit(size_t bytes);

    // The bound the properties set, read as Ice reads them: KB, Ice's default without the key, no
    // bound (the largest size) for a value below 1.
    static mtsMessageSizeLimit Of(const Ice::PropertiesPtr & properties);

    size_t GetBytes(void) const {
        return Bytes;
    }

    // whether a message that carries payloadBytes of serialized data stays within the bound
    bool Fits(size_t payloadBytes) const;

    // "<what> of <n> bytes does not fit the link's message size limit of <m> bytes (...)"
    std::string Describe(const std::string & what, size_t payloadBytes) const;

private:
    size_t Bytes;
};
