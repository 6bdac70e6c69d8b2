// Raw bodies of the robot payloads, written and read member by member.
#ifndef _prmSerializeRaw_h
#define _prmSerializeRaw_h

#include <cmnSerializeRaw.h>
#include <vctSerializeRaw.h>

#include <istream>
#include <ostream>
#include <tuple>

// The members one after the other, each in its element encoding and nothing between them:
// - a dynamic vector is its 8-byte count, then its elements; the count is bounded by the bytes
//   left in the stream before anything is allocated, so no payload reads a count by hand;
// - a fixed-size vector is its elements, no count;
// - a frame is its one-block form, the rotation row by row, then the translation; a payload that
//   sends the frame's own element-wise form (translation first) calls the frame's SerializeRaw;
// - a registered object (a registered vector) is its own raw body, with its own header.
// Reading stops at the first failure of an element encoder; the members read before it keep
// their new values.
template <class... _members>
void prmSerializeRawMembers(std::ostream & outputStream, const _members &... members)
{
    (cmnSerializeRaw(outputStream, members), ...);
}

template <class... _members>
void prmDeSerializeRawMembers(std::istream & inputStream, _members &... members)
{
    (cmnDeSerializeRaw(inputStream, members), ...);
}

// The same for a class with a long list: a static template RawMembers(self) gives std::tie of the
// members in raw order, for a const and for a modifiable object, so the order is written once.
template <class... _members>
void prmSerializeRawMembers(std::ostream & outputStream, const std::tuple<_members &...> & members)
{
    std::apply([&outputStream](const auto &... member) { prmSerializeRawMembers(outputStream, member...); }, members);
}

template <class... _members>
void prmDeSerializeRawMembers(std::istream & inputStream, const std::tuple<_members &...> & members)
{
    std::apply([&inputStream](auto &... member) { prmDeSerializeRawMembers(inputStream, member...); }, members);
}

#endif // _prmSerializeRaw_h
