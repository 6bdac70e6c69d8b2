/*
 * Splits one log stream into a channel per thread, so that text written by different threads does
 * not mix within a line. Each write looks up the calling thread's channel, creating it on first
 * use, and passes the characters on to it. The mutex guards only the map; the write itself runs
 * outside the lock, on a channel that other threads do not look up.
 */
#include <mtsLODMultiplexerStreambuf.h>

#include <mtsManagerLocal.h>

#include <cmnAssert.h>

mtsLODMultiplexerStreambuf::mtsLODMultiplexerStreambuf(ChannelType::CallbackType callback):
    Callback(callback ? callback : &mtsManagerLocal::LogDispatchFunction)
{
}

mtsLODMultiplexerStreambuf::~mtsLODMultiplexerStreambuf()
{
    // The map owns its channels, and this loop takes no lock, so no thread may still be writing
    // here.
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
    // The new channel accepts every level.
    AddChannel(channel, CMN_LOG_ALLOW_ALL);
    return channel;
}

mtsLODMultiplexerStreambuf::ChannelType * mtsLODMultiplexerStreambuf::CurrentThreadChannel(void)
{
    ChannelType * perThreadChannel = GetThreadChannel(osaGetCurrentThreadId());
    CMN_ASSERT(perThreadChannel);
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
    // An eof carries no character, so nothing is written, and not_eof turns it into a value that
    // does not signal failure.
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
