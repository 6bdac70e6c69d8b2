#include <mtsLODMultiplexerStreambuf.h>

#include <mtsManagerLocal.h>

#include <cmnAssert.h>

#include <atomic>

namespace {
    std::atomic<uint64_t> RouterSerials(0);

    // The channel the calling thread last wrote to, and the serial of its router: a write finds
    // its channel without the lock, the map or the system call for the thread's id. A serial is
    // never reused, so a new router at a deleted one's address misses the cache.
    struct CachedChannel {
        uint64_t RouterSerial = 0;
        mtsLODMultiplexerStreambuf::ChannelType * Channel = nullptr;
    };
    thread_local CachedChannel LastChannel;
}

mtsLODMultiplexerStreambuf::mtsLODMultiplexerStreambuf(ChannelType::CallbackType callback):
    Callback(callback ? callback : &mtsManagerLocal::LogDispatchFunction),
    Serial(++RouterSerials)
{
}

mtsLODMultiplexerStreambuf::~mtsLODMultiplexerStreambuf()
{
    for (auto & entry : PerThreadChannelMap) {
        delete entry.second;
    }
}

mtsLODMultiplexerStreambuf::ChannelType * mtsLODMultiplexerStreambuf::GetThreadChannel(const osaThreadId & threadId)
{
    std::lock_guard<std::mutex> lock(PerThreadChannelMapMutex);
    auto found = PerThreadChannelMap.find(threadId);
    if (found != PerThreadChannelMap.end()) {
        return found->second;
    }
    ChannelType * channel = new ChannelType(Callback);
    PerThreadChannelMap.emplace(threadId, channel);
    AddChannel(channel, CMN_LOG_ALLOW_ALL);
    return channel;
}

mtsLODMultiplexerStreambuf::ChannelType * mtsLODMultiplexerStreambuf::CurrentThreadChannel(void)
{
    if (LastChannel.RouterSerial == Serial) {
        return LastChannel.Channel;
    }
    ChannelType * perThreadChannel = GetThreadChannel(osaGetCurrentThreadId());
    CMN_ASSERT(perThreadChannel);
    LastChannel.RouterSerial = Serial;
    LastChannel.Channel = perThreadChannel;
    return perThreadChannel;
}

std::streamsize mtsLODMultiplexerStreambuf::xsputn(const char * s, std::streamsize n, cmnLogLevel)
{
    return CurrentThreadChannel()->sputn(s, n);
}

std::streamsize mtsLODMultiplexerStreambuf::xsputn(const char * s, std::streamsize n)
{
    return CurrentThreadChannel()->sputn(s, n);
}

mtsLODMultiplexerStreambuf::int_type mtsLODMultiplexerStreambuf::overflow(int_type c, cmnLogLevel)
{
    return overflow(c);
}

mtsLODMultiplexerStreambuf::int_type mtsLODMultiplexerStreambuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    CurrentThreadChannel()->sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int mtsLODMultiplexerStreambuf::sync(void)
{
    return CurrentThreadChannel()->pubsync();
}
