// Stream buffer over a text owned by its caller, written and read in place.
#pragma once

#include <ios>
#include <streambuf>
#include <string>

// Writing appends to the text given to Write (none: nothing is taken); reading takes the
// characters of the text given to Read in place, and seeks within them as the raw size readers do
// to learn how many bytes are left. The texts must outlive their use; Release forgets both. A
// message passes through it without being copied in or out, and once the written text has grown to
// its size, without allocation: the put area is the text's own spare capacity, so the text is
// complete, at its right length, only after Release (its tail is zeros meanwhile). Final: the raw
// encoders recognise it by its exact type (cmnSerializeRawStream).
class cmnTextStreambuf final: public std::streambuf
{
public:
    void Write(std::string & text);
    void Read(const std::string & text);
    void Release(void);

protected:
    int_type overflow(int_type character) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // Cuts the text to what was written; the put area is gone.
    void Settle(void);
    // Makes the text's spare capacity the put area, after what is written.
    void Open(void);

    std::string * Text = nullptr;
};
