/*
  Declarations of the dynamic vector and matrix class templates, so that the fixed-size
  headers, the engines and the fast copy can name them without including them.  Sizes are
  size_t and strides ptrdiff_t (in elements), as for the fixed-size containers.
*/
#pragma once

#include <cstddef>

template <class _elementType>
class vctDynamicVectorOwner;

template <class _elementType>
class vctDynamicVectorRefOwner;

template <class _vectorOwnerType, class _elementType>
class vctDynamicConstVectorBase;

template <class _vectorOwnerType, class _elementType>
class vctDynamicVectorBase;

template <class _elementType>
class vctDynamicVector;

template <class _elementType>
class vctDynamicVectorRef;

template <class _elementType>
class vctDynamicMatrixOwner;

template <class _elementType>
class vctDynamicMatrixRefOwner;

template <class _matrixOwnerType, class _elementType>
class vctDynamicConstMatrixBase;

template <class _matrixOwnerType, class _elementType>
class vctDynamicMatrixBase;

template <class _elementType>
class vctDynamicMatrix;

template <class _elementType>
class vctDynamicMatrixRef;

template <class _elementType>
class vctDynamicConstMatrixRef;

class vctDynamicVectorLoopEngines;
class vctDynamicMatrixLoopEngines;
class vctFastCopy;
