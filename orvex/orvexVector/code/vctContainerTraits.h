/*
  The member types every vector and matrix class declares, from its element type.  Sizes
  are unsigned, strides and differences signed, both counted in elements.  Class templates
  derived from a container base declare them again with VCT_CONTAINER_TRAITS_TYPEDEFS, as
  names of a dependent base are not visible in a derived template.
*/
#pragma once

#include <cstddef>

template <class _elementType>
class vctContainerTraits {
public:
    typedef _elementType value_type;
    typedef value_type & reference;
    typedef const value_type & const_reference;
    typedef value_type * pointer;
    typedef const value_type * const_pointer;
    typedef std::size_t size_type;
    typedef std::ptrdiff_t stride_type;
    typedef std::ptrdiff_t difference_type;
};

#define VCT_CONTAINER_TRAITS_TYPEDEFS(elementType) \
    typedef typename vctContainerTraits<elementType>::value_type value_type; \
    typedef typename vctContainerTraits<elementType>::reference reference; \
    typedef typename vctContainerTraits<elementType>::const_reference const_reference; \
    typedef typename vctContainerTraits<elementType>::pointer pointer; \
    typedef typename vctContainerTraits<elementType>::const_pointer const_pointer; \
    typedef typename vctContainerTraits<elementType>::size_type size_type; \
    typedef typename vctContainerTraits<elementType>::stride_type stride_type; \
    typedef typename vctContainerTraits<elementType>::difference_type difference_type
