// Stream buffer that collects characters into lines and hands each line to a callback.
#pragma once

#include <streambuf>

// A line reaches the callback with its newline; a line longer than 255 characters arrives in
// pieces of 255, and text without a final newline arrives at the next sync. The destructor does
// not hand over characters still collected.
template <class _element, class _trait = std::char_traits<_element> >
class cmnCallbackStreambuf: public std::basic_streambuf<_element, _trait>
{
public:
    typedef void (*CallbackType)(const _element * line, int length);
    typedef typename _trait::int_type int_type;
    enum { BUFFER_SIZE = 256 };

    explicit cmnCallbackStreambuf(CallbackType callback):
        Count(0),
        Callback(callback)
    {}

    virtual ~cmnCallbackStreambuf() {}

protected:
    virtual void FlushLine(void) {
        Buffer[Count] = _element(0);
        Callback(Buffer, static_cast<int>(Count));
        Count = 0;
    }

    std::streamsize xsputn(const _element * s, std::streamsize n) override {
        std::streamsize done = 0;
        while (done < n) {
            std::streamsize chunk = static_cast<std::streamsize>(BUFFER_SIZE - 1 - Count);
            if (chunk > n - done) {
                chunk = n - done;
            }
            for (std::streamsize i = 0; i < chunk; ++i) {
                Buffer[Count++] = s[done + i];
                if (s[done + i] == '\n') {
                    FlushLine();
                }
            }
            done += chunk;
            if (Count >= BUFFER_SIZE - 1) {
                FlushLine();
            }
        }
        if (Count >= BUFFER_SIZE - 1) {
            FlushLine();
        }
        return n;
    }

    int_type overflow(int_type c = _trait::eof()) override {
        if (!_trait::eq_int_type(c, _trait::eof())) {
            Buffer[Count++] = _trait::to_char_type(c);
            if (_trait::to_char_type(c) == '\n' || Count >= BUFFER_SIZE - 1) {
                FlushLine();
            }
        }
        return _trait::not_eof(c);
    }

    int sync(void) override {
        if (Count > 0) {
            FlushLine();
        }
        return 0;
    }

    _element Buffer[BUFFER_SIZE];
    unsigned int Count;
    CallbackType Callback;
};
