/*
  The vector library's containers as elements of a raw body (cmnSerializeRaw and
  cmnDeSerializeRaw), so that a value type holding one writes it like any other element.

  Fixed-size vectors, row-major fixed-size matrices, the row-major 3x3 rotation matrix and
  the frame over it are one-block elements: the whole wire image goes through the stream in
  one write or one read, and a short read names the whole container type, not its element
  type.  The image is the elements in index order (matrices row by row), each in its own
  wire width: the same bytes as the element-wise SerializeRaw of the container.  The one
  exception is the frame: its block is its memory image, the rotation first, whereas the
  frame's own SerializeRaw writes the translation first.

  When every element's memory image is its wire image, the container's memory image is the
  block (checked at compile time), read straight into the container: after a short read the
  bytes that did arrive lie over the start of the old elements.  Vectors of long, unsigned
  long and bool go through an image of their wire widths instead (4-byte integers, bytes
  read back as bool with anything but 0 true); a short read leaves them unchanged.

  Dynamic vectors are their count, then their elements (vctContainerRaw); the count is
  bounded by the bytes left in the stream before anything is allocated.
*/
#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <ostream>
#include <type_traits>

#include <cmnSerializeRaw.h>

#include <vctDynamicVector.h>
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>
#include <vctFrameBase.h>
#include <vctMatrixRotation3.h>

// A container of _count elements stored inline in wire order and nothing else.
template <class _containerType, class _elementType, std::size_t _count>
struct vctSerializeRawWireImage
{
    static_assert(std::is_same<typename cmnSerializeRawWire<_elementType>::WireType, _elementType>::value,
                  "the elements' memory image must be their wire image");
    static_assert(sizeof(_containerType) == _count * sizeof(_elementType),
                  "the container must hold its elements and nothing else");
    enum { IS_BLOCK = true };
    typedef _containerType WireType;
    static bool Fits(const _containerType &) {
        return true;
    }
    static const WireType & ToWire(const _containerType & value) {
        return value;
    }
    static const _containerType & FromWire(const WireType & image) {
        return image;
    }
};

// A fixed-size vector whose elements change width or form on the wire.
template <class _elementType, std::size_t _size>
struct vctSerializeRawWireConverted
{
    typedef cmnSerializeRawWire<_elementType> ElementWire;
    typedef vctFixedSizeVector<_elementType, _size> VectorType;
    enum { IS_BLOCK = true };
    typedef std::array<typename ElementWire::WireType, _size> WireType;
    static_assert(sizeof(WireType) == _size * sizeof(typename ElementWire::WireType), "unpadded image");

    static bool Fits(const VectorType & value) {
        for (std::size_t index = 0; index < _size; ++index) {
            if (!ElementWire::Fits(value.Element(index))) {
                return false;
            }
        }
        return true;
    }
    static WireType ToWire(const VectorType & value) {
        WireType image;
        for (std::size_t index = 0; index < _size; ++index) {
            image[index] = ElementWire::ToWire(value.Element(index));
        }
        return image;
    }
    static VectorType FromWire(const WireType & image) {
        VectorType value;
        for (std::size_t index = 0; index < _size; ++index) {
            value.Element(index) = ElementWire::FromWire(image[index]);
        }
        return value;
    }
};

template <class _elementType, std::size_t _size>
struct cmnSerializeRawWire<vctFixedSizeVector<_elementType, _size> >:
    public std::conditional<std::is_same<typename cmnSerializeRawWire<_elementType>::WireType, _elementType>::value,
                            vctSerializeRawWireImage<vctFixedSizeVector<_elementType, _size>, _elementType, _size>,
                            vctSerializeRawWireConverted<_elementType, _size> >::type
{};

template <class _elementType, std::size_t _rows, std::size_t _cols>
struct cmnSerializeRawWire<vctFixedSizeMatrix<_elementType, _rows, _cols, VCT_ROW_MAJOR> >:
    public vctSerializeRawWireImage<vctFixedSizeMatrix<_elementType, _rows, _cols, VCT_ROW_MAJOR>, _elementType, _rows * _cols>
{};

template <class _elementType>
struct cmnSerializeRawWire<vctMatrixRotation3<_elementType, VCT_ROW_MAJOR> >:
    public vctSerializeRawWireImage<vctMatrixRotation3<_elementType, VCT_ROW_MAJOR>, _elementType, 9>
{};

// Rotation (9 elements row by row), then translation (3 elements).
template <class _elementType>
struct cmnSerializeRawWire<vctFrameBase<vctMatrixRotation3<_elementType, VCT_ROW_MAJOR> > >:
    public vctSerializeRawWireImage<vctFrameBase<vctMatrixRotation3<_elementType, VCT_ROW_MAJOR> >, _elementType, 12>
{};

template <class _elementType>
void cmnSerializeRaw(std::ostream & outputStream, const vctDynamicVector<_elementType> & data)
{
    data.SerializeRaw(outputStream);
}

template <class _elementType>
void cmnDeSerializeRaw(std::istream & inputStream, vctDynamicVector<_elementType> & data)
{
    data.DeSerializeRaw(inputStream);
}
