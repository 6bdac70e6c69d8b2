// A run-time checked cast whose usual case costs one comparison.
#pragma once

#include <type_traits>
#include <typeinfo>

// Answers what dynamic_cast<_targetPointer>(object) answers, in every case. An object whose class
// is exactly _likely (the target's class unless given) is recognised by comparing its type
// identity with _likely's and is cast statically; any other object (a derived class, another
// branch, a null pointer) takes dynamic_cast's walk of the class hierarchy, which compares type
// names and is slow across shared libraries. _likely must be the target's class or derive from it,
// without virtual or ambiguous bases on the way from the source's class.
//
// Hot paths (argument checks of commands, copies into queue slots) use it, where the argument is
// nearly always of the one class the command was declared with.
template <class _targetPointer, class _likely = std::remove_pointer_t<_targetPointer>, class _source>
inline _targetPointer cmnDynamicCast(_source * object)
{
    static_assert(std::is_pointer<_targetPointer>::value, "the target is a pointer type");
    typedef std::remove_pointer_t<_targetPointer> targetType;
    static_assert(std::is_base_of<std::remove_cv_t<targetType>, std::remove_cv_t<_likely> >::value,
                  "the likely class is the target's class or derives from it");
    if (object && (typeid(*object) == typeid(_likely))) {
        typedef std::conditional_t<std::is_const<_source>::value, const _likely, _likely> likelyType;
        return static_cast<likelyType *>(object);
    }
    return dynamic_cast<_targetPointer>(object);
}
