// The per-thread router of the logger: keeps the lines of every thread apart.
#pragma once

#include <cmnCallbackStreambuf.h>
#include <cmnLODMultiplexerStreambuf.h>

#include <osaThreadId.h>

#include <cstdint>
#include <map>
#include <mutex>

// Attached as a child of the logger's multiplexer, it hands every text it is given, whatever its
// level, to the calling thread's own channel, which cuts that thread's text into lines for the
// callback. The logger's multiplexer is shared by all threads: without the router, pieces of the
// lines of several threads would be cut into each other.
//
// A thread's channel is made on its first write and kept until the router is deleted (also when
// the thread has ended); the router owns the channels. A channel is written only by its own
// thread. The map is guarded by its own lock; a thread looks its channel up there once and then
// keeps it in a thread-local cache, so that a write (one character for each digit a stream
// prints) costs neither a lock nor a lookup.
class mtsLODMultiplexerStreambuf: public cmnLODMultiplexerStreambuf<char>
{
public:
    typedef cmnCallbackStreambuf<char> ChannelType;
    typedef cmnLODMultiplexerStreambuf<char> BaseType;

    // every line goes to the callback: mtsManagerLocal::LogDispatchFunction unless one is given
    explicit mtsLODMultiplexerStreambuf(ChannelType::CallbackType callback = nullptr);
    ~mtsLODMultiplexerStreambuf() override;

    // the channel of that thread, made on first use
    ChannelType * GetThreadChannel(const osaThreadId & threadId);

    std::streamsize xsputn(const char * s, std::streamsize n, cmnLogLevel level) override;
    int_type overflow(int_type c, cmnLogLevel level) override;

protected:
    std::streamsize xsputn(const char * s, std::streamsize n) override;
    int_type overflow(int_type c = traits_type::eof()) override;
    int sync(void) override;

private:
    ChannelType * CurrentThreadChannel(void);

    ChannelType::CallbackType Callback;
    // unique for the process's life, the key of the threads' caches
    const uint64_t Serial;
    std::map<osaThreadId, ChannelType *, osaThreadId> PerThreadChannelMap;
    std::mutex PerThreadChannelMapMutex;
};
