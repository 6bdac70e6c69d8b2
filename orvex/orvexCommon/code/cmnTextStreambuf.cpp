/*
 * Lets standard streams work directly on a caller's string. Writing is a cycle: Open stretches the
 * string over its capacity and makes the spare part the put area, Settle cuts it back to the put
 * pointer, and overflow does both around a growth. Reading uses the get area alone, so a seek
 * moves only the get pointer.
 */
#include <cmnTextStreambuf.h>

void cmnTextStreambuf::Write(std::string & text)
{
    Settle();
    Text = &text;
    Open();
}

void cmnTextStreambuf::Read(const std::string & text)
{
    // Never written through: a put-back of another character than the one read fails.
    char * const begin = const_cast<char *>(text.data());
    setg(begin, begin, begin + text.size());
}

void cmnTextStreambuf::Release(void)
{
    Settle();
    Text = nullptr;
    setg(nullptr, nullptr, nullptr);
}

void cmnTextStreambuf::Settle(void)
{
    if (Text && pbase()) {
        // With 5 characters written into a capacity of 15, pptr is 5 past the start and the size
        // returns from 15 to 5.
        Text->resize(static_cast<size_t>(pptr() - &(*Text)[0]));
    }
    setp(nullptr, nullptr);
}

void cmnTextStreambuf::Open(void)
{
    const size_t written = Text->size();
    Text->resize(Text->capacity());
    char * const begin = &(*Text)[0];
    setp(begin + written, begin + Text->size());
}

// The area is full: the text grows as a string grows, by at least the character.
cmnTextStreambuf::int_type cmnTextStreambuf::overflow(int_type character)
{
    if (traits_type::eq_int_type(character, traits_type::eof())) {
        return traits_type::not_eof(character);
    }
    if (!Text) {
        return traits_type::eof();
    }
    Settle();
    // The push may move the characters to another block, so the put area is dropped before it and
    // rebuilt after it.
    Text->push_back(traits_type::to_char_type(character));
    Open();
    return character;
}

cmnTextStreambuf::pos_type
cmnTextStreambuf::seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which)
{
    const pos_type invalid(off_type(-1));
    if (!(which & std::ios_base::in) || (which & std::ios_base::out)) {
        return invalid;
    }
    const off_type size = egptr() - eback();
    off_type base = 0;
    if (direction == std::ios_base::cur) {
        base = gptr() - eback();
    } else if (direction == std::ios_base::end) {
        base = size;
    }
    // Compared before adding, so the sum cannot overflow: at position 4 of 10, offsets from -4 to
    // 6 pass.
    if ((offset < -base) || (offset > size - base)) {
        return invalid;
    }
    setg(eback(), eback() + (base + offset), egptr());
    return pos_type(base + offset);
}

cmnTextStreambuf::pos_type cmnTextStreambuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}
