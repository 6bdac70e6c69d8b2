// Raw bodies of the robot payloads, written and read member by member.
#pragma once

#include <cmnSerializeRaw.h>
#include <vctSerializeRaw.h>

#include <istream>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <utility>

// A raw body is the base's, then the members one after the other, each in its element encoding and
// nothing between them:
// - a dynamic vector is its 8-byte count, then its elements; the count is bounded by the bytes
//   left in the stream before anything is allocated, so no payload reads a count by hand;
// - a fixed-size vector is its elements, no count;
// - a frame is its one-block form, the rotation row by row and then the translation, unless it is
//   wrapped in prmTranslationFirst, which sends the frame's own form, translation first;
// - a registered object (a registered vector) is its own raw body, with its own header;
// - a tuple of members (std::tie) stands for its members in order.
// Reading stops at the first failure of an element encoder; the members read before it keep
// their new values.

// In the payload's source: SerializeRaw and DeSerializeRaw of className, the member order stated once.
#define PRM_IMPLEMENT_SERIALIZE_RAW(className, baseName, ...) \
    void className::SerializeRaw(std::ostream & outputStream) const \
    { \
        baseName::SerializeRaw(outputStream); \
        prmSerializeRawMembers(outputStream, __VA_ARGS__); \
    } \
    void className::DeSerializeRaw(std::istream & inputStream) \
    { \
        baseName::DeSerializeRaw(inputStream); \
        prmDeSerializeRawMembers(inputStream, __VA_ARGS__); \
    }

template <class _frameType>
struct prmTranslationFirstForm
{
    _frameType & Frame;
};

template <class _frameType>
prmTranslationFirstForm<_frameType> prmTranslationFirst(_frameType & frame)
{
    return prmTranslationFirstForm<_frameType>{frame};
}

template <class _frameType>
void cmnSerializeRaw(std::ostream & outputStream, const prmTranslationFirstForm<_frameType> & form)
{
    form.Frame.SerializeRaw(outputStream);
}

template <class _frameType>
void cmnDeSerializeRaw(std::istream & inputStream, const prmTranslationFirstForm<_frameType> & form)
{
    form.Frame.DeSerializeRaw(inputStream);
}

template <class _member>
void prmSerializeRawMember(std::ostream & outputStream, const _member & member)
{
    cmnSerializeRaw(outputStream, member);
}

template <class... _members>
void prmSerializeRawMember(std::ostream & outputStream, const std::tuple<_members &...> & members)
{
    std::apply([&outputStream](const auto &... member) { (prmSerializeRawMember(outputStream, member), ...); },
               members);
}

template <class _member>
void prmDeSerializeRawMember(std::istream & inputStream, _member & member)
{
    cmnDeSerializeRaw(inputStream, member);
}

// By value, so that it is preferred to the overload above for a modifiable tuple too.
template <class... _members>
void prmDeSerializeRawMember(std::istream & inputStream, std::tuple<_members &...> members)
{
    std::apply([&inputStream](auto &... member) { (prmDeSerializeRawMember(inputStream, member), ...); }, members);
}

// Consecutive one-block members (numbers, flags, fixed-size vectors, frames) go as one record
// (cmnSerializeRawRecord): the same bytes, one block when the stream takes it directly, the members
// one by one otherwise. A run is gathered as a tuple of references until a member of another kind
// or the end of the list.
template <class _member>
struct prmSerializeRawIsBlock
{
    enum { VALUE = cmnSerializeRawWire<typename std::remove_cv<typename std::remove_reference<_member>::type>::type>::IS_BLOCK };
};

template <class... _run>
void prmSerializeRawRun(std::ostream & outputStream, const std::tuple<const _run &...> & run)
{
    if constexpr (sizeof...(_run) > 0) {
        std::apply([&outputStream](const auto &... member) { cmnSerializeRawRecord(outputStream, member...); }, run);
    }
}

template <class... _run>
void prmDeSerializeRawRun(std::istream & inputStream, const std::tuple<_run &...> & run)
{
    if constexpr (sizeof...(_run) > 0) {
        std::apply([&inputStream](auto &... member) { cmnDeSerializeRawRecord(inputStream, member...); }, run);
    }
}

template <class... _run>
void prmSerializeRawRunsFrom(std::ostream & outputStream, const std::tuple<const _run &...> & run)
{
    prmSerializeRawRun(outputStream, run);
}

template <class... _run, class _member, class... _members>
void prmSerializeRawRunsFrom(std::ostream & outputStream, const std::tuple<const _run &...> & run,
                             const _member & member, const _members &... members)
{
    if constexpr (prmSerializeRawIsBlock<_member>::VALUE) {
        prmSerializeRawRunsFrom(outputStream, std::tuple_cat(run, std::tuple<const _member &>(member)), members...);
    } else {
        prmSerializeRawRun(outputStream, run);
        prmSerializeRawMember(outputStream, member);
        prmSerializeRawRunsFrom(outputStream, std::tuple<>(), members...);
    }
}

template <class... _run>
void prmDeSerializeRawRunsFrom(std::istream & inputStream, const std::tuple<_run &...> & run)
{
    prmDeSerializeRawRun(inputStream, run);
}

template <class... _run, class _member, class... _members>
void prmDeSerializeRawRunsFrom(std::istream & inputStream, const std::tuple<_run &...> & run,
                               _member && member, _members &&... members)
{
    if constexpr (prmSerializeRawIsBlock<_member>::VALUE && std::is_lvalue_reference<_member &&>::value) {
        prmDeSerializeRawRunsFrom(inputStream, std::tuple_cat(run, std::tuple<_member &>(member)),
                                  std::forward<_members>(members)...);
    } else {
        prmDeSerializeRawRun(inputStream, run);
        prmDeSerializeRawMember(inputStream, member);
        prmDeSerializeRawRunsFrom(inputStream, std::tuple<>(), std::forward<_members>(members)...);
    }
}

template <class... _members>
void prmSerializeRawMembers(std::ostream & outputStream, const _members &... members)
{
    prmSerializeRawRunsFrom(outputStream, std::tuple<>(), members...);
}

// Members are taken by forwarding reference, so that a wrapper or a tuple made in the call can be given.
template <class... _members>
void prmDeSerializeRawMembers(std::istream & inputStream, _members &&... members)
{
    prmDeSerializeRawRunsFrom(inputStream, std::tuple<>(), std::forward<_members>(members)...);
}
