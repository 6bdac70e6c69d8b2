/*
  Declarations of the rotation class templates, with their default template arguments.
  The rotation forms convert into one another (a matrix is re-normalised through a
  quaternion, a quaternion is read from a matrix, both are built from axis-angle pairs), so
  each header declares the others here, defines its own class, and includes the rest only
  after its own definition.
*/
#pragma once

#include <vctForwardDeclarations.h>

template <class _containerType>
class vctMatrixRotation3ConstBase;

template <class _containerType>
class vctMatrixRotation3Base;

template <class _elementType, bool _rowMajor = VCT_ROW_MAJOR>
class vctMatrixRotation3;

template <class _containerType>
class vctQuaternionBase;

template <class _elementType>
class vctQuaternion;

template <class _containerType>
class vctQuaternionRotation3Base;

template <class _elementType>
class vctQuaternionRotation3;

template <class _elementType>
class vctAxisAngleRotation3;

template <class _containerType>
class vctRodriguezRotation3Base;

template <class _elementType>
class vctRodriguezRotation3;
