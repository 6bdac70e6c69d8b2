// Stream buffer that fans each block of text out to output channels and child multiplexers,
// chosen by the level of detail of the statement that wrote it.
#pragma once

#include <cmnLogLoD.h>
#include <cmnTryLockFor.h>

#include <algorithm>
#include <chrono>
#include <list>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <utility>

// No buffer area: every character and block reaches overflow/xsputn at once.
//
// The channel and child lists are guarded by a recursive lock: channels are added and removed by
// components and managers while other threads log. The lock is held for one block or character, so
// blocks of several threads may interleave in a shared channel: a log statement hands over each
// line as one block (cmnMultiplexerStreambufProxy with a line buffer) to keep lines apart. The lock is
// recursive because a channel may itself log while it is written to. The multiplexer owns neither
// its channels' stream buffers nor its children, and is never its own descendant.
template <class _element, class _trait = std::char_traits<_element> >
class cmnLODMultiplexerStreambuf: public std::basic_streambuf<_element, _trait>
{
public:
    typedef std::basic_streambuf<_element, _trait> ChannelType;
    typedef std::basic_ostream<_element, _trait> OutputStreamType;
    typedef std::pair<ChannelType *, cmnLogMask> ElementType;
    typedef std::list<ElementType> ChannelContainerType;
    typedef std::list<cmnLODMultiplexerStreambuf *> ChildContainerType;
    typedef typename _trait::int_type int_type;

    cmnLODMultiplexerStreambuf() = default;
    cmnLODMultiplexerStreambuf(const cmnLODMultiplexerStreambuf &) = delete;
    cmnLODMultiplexerStreambuf & operator=(const cmnLODMultiplexerStreambuf &) = delete;
    virtual ~cmnLODMultiplexerStreambuf() {}

    // Adds the stream's current buffer with a mask; false when that buffer is already a channel,
    // or when the stream has none (there would be nothing to write to).
    bool AddChannel(OutputStreamType & outstream, cmnLogMask mask) {
        return AddChannel(outstream.rdbuf(), mask);
    }

    bool AddChannel(ChannelType * channel, cmnLogMask mask) {
        if (!channel) {
            return false;
        }
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        if (FindChannel(channel) != Channels.end()) {
            return false;
        }
        Channels.push_back(ElementType(channel, mask));
        return true;
    }

    void RemoveChannel(OutputStreamType & outstream) {
        RemoveChannel(outstream.rdbuf());
    }

    void RemoveChannel(ChannelType * channel) {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        typename ChannelContainerType::iterator it = FindChannel(channel);
        if (it != Channels.end()) {
            Channels.erase(it);
        }
    }

    // Mask of a channel; false when the stream is not a channel.
    bool GetChannelMask(const OutputStreamType & outstream, cmnLogMask & mask) const {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        for (const ElementType & element : Channels) {
            if (element.first == outstream.rdbuf()) {
                mask = element.second;
                return true;
            }
        }
        return false;
    }

    // False when the child is null, already a child, or would make this multiplexer its own
    // descendant (every write would then recurse without end). The descendants are walked before
    // this multiplexer's lock is taken: locks are only ever taken from parent to child.
    bool AddMultiplexer(cmnLODMultiplexerStreambuf * child) {
        if (!child || child == this || child->HasDescendant(this)) {
            return false;
        }
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        if (std::find(Children.begin(), Children.end(), child) != Children.end()) {
            return false;
        }
        Children.push_back(child);
        return true;
    }

    bool HasDescendant(const cmnLODMultiplexerStreambuf * other) const {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        for (const cmnLODMultiplexerStreambuf * child : Children) {
            if (child == other || child->HasDescendant(other)) {
                return true;
            }
        }
        return false;
    }

    void RemoveMultiplexer(cmnLODMultiplexerStreambuf * child) {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        Children.remove(child);
    }

    void RemoveAllChannels(void) {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        Channels.clear();
        Children.clear();
    }

    // Writes to the channels whose mask shares a bit with the level, then to the children.
    // Returns what the last channel or child that took the block returned, 0 when none took it.
    virtual std::streamsize xsputn(const _element * s, std::streamsize n, cmnLogLevel level) {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        std::streamsize result = 0;
        for (const ElementType & element : Channels) {
            if (element.second & level) {
                result = element.first->sputn(s, n);
            }
        }
        for (cmnLODMultiplexerStreambuf * child : Children) {
            // A child none of whose channels takes this level wrote nothing: it must not turn
            // the block into a failure for the channels that did take it.
            const std::streamsize childResult = child->xsputn(s, n, level);
            if (childResult != 0) {
                result = childResult;
            }
        }
        return result;
    }

    virtual int_type overflow(int_type c, cmnLogLevel level) {
        if (_trait::eq_int_type(c, _trait::eof())) {
            return _trait::not_eof(c);
        }
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        for (const ElementType & element : Channels) {
            if (element.second & level) {
                element.first->sputc(_trait::to_char_type(c));
            }
        }
        for (cmnLODMultiplexerStreambuf * child : Children) {
            child->overflow(c, level);
        }
        return _trait::not_eof(c);
    }

    const ChannelContainerType & GetChannels(void) const {
        return Channels;
    }

    // Keeps every other thread's output out of this multiplexer for the rest of the process: the
    // calling thread takes the lock and never releases it, waiting at most the given time for a
    // thread that is writing a block (the lock is only held that long). The caller's own output
    // still passes, the lock being recursive. Meant for the end of the process, which the system
    // may reach in the middle of another thread's write and cut the line being written; false
    // when the lock could not be had in time.
    bool HoldForExit(std::chrono::milliseconds timeout) {
        return cmnTryLockFor(Mutex, timeout);
    }

protected:
    // Written without a level (the multiplexer used as a plain stream buffer): every channel.
    std::streamsize xsputn(const _element * s, std::streamsize n) override {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        std::streamsize result = 0;
        for (const ElementType & element : Channels) {
            result = element.first->sputn(s, n);
        }
        for (cmnLODMultiplexerStreambuf * child : Children) {
            const std::streamsize childResult = child->xsputn(s, n);
            if (childResult != 0) {
                result = childResult;
            }
        }
        return result;
    }

    int_type overflow(int_type c = _trait::eof()) override {
        if (_trait::eq_int_type(c, _trait::eof())) {
            return _trait::not_eof(c);
        }
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        for (const ElementType & element : Channels) {
            element.first->sputc(_trait::to_char_type(c));
        }
        for (cmnLODMultiplexerStreambuf * child : Children) {
            child->overflow(c);
        }
        return _trait::not_eof(c);
    }

    int sync(void) override {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        for (const ElementType & element : Channels) {
            element.first->pubsync();
        }
        for (cmnLODMultiplexerStreambuf * child : Children) {
            child->sync();
        }
        return 0;
    }

    typename ChannelContainerType::iterator FindChannel(ChannelType * channel) {
        return std::find_if(Channels.begin(), Channels.end(),
                            [channel](const ElementType & element) { return element.first == channel; });
    }

    ChannelContainerType Channels;
    ChildContainerType Children;
    mutable std::recursive_mutex Mutex;

    template <class, class> friend class cmnMultiplexerStreambufProxy;
    template <class, class> friend class cmnLODMultiplexerStreambuf;
};
