// What the class-services factories need to know of a value proxy.
#pragma once

// A value proxy is a registered class that carries one value behind a generic header; its reference
// twin refers to a value owned elsewhere and reports the value proxy's class services. A copy made
// through the class services is always a value proxy, whichever of the two was the source, and a
// class built from one value takes either of them as its argument.
//
// Every other class keeps this primary template. The library that defines a value proxy specialises
// it, next to the proxy template, so that every instance is seen as one:
//
//   template <class _elementType>
//   class cmnValueProxyTraits<valueProxy<_elementType> >
//   {
//   public:
//       enum { IS_VALUE_PROXY = true };
//       typedef _elementType ValueType;
//       // Neither proxy derives from the other; must offer const ValueType * GetValuePointer(void) const.
//       typedef referenceProxy<_elementType> ReferenceProxyType;
//       // What an argument must be before its value is looked for (the proxies' common generic base).
//       typedef genericBase GenericObjectType;
//       // The value a proxy of either kind carries, or null after the accessor's own log line.
//       static const ValueType * CastArg(const GenericObjectType & argument);
//   };
//
// The value proxy itself needs a default constructor, a copy constructor and a constructor from a
// const ValueType reference that marks the new object valid.
template <class _class>
class cmnValueProxyTraits
{
public:
    enum { IS_VALUE_PROXY = false };
};
