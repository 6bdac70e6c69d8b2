/*
  The data functions of every vector and matrix applied to their elements: a container
  passes its element count and a function giving element number p (p = 0 .. count - 1, in
  the container's fixed order: index order for vectors, rows outer and columns inner for
  matrices), and each operation calls the element's own data function on every element in
  that order.  The element functions are found at the point of use, so an element may be
  a double or any type that has data functions itself (a vector of vectors).

  Every element of a double container is described as "d", its own description of the
  text given to it; a container's field names are its description followed by
  "[index]{element description}".
*/
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <cmnDataFormat.h>
#include <cmnDataFunctions.h>
#include <cmnLogLoD.h>
#include <cmnThrow.h>

class vctDataFunctionsElements {
public:
    // Element p of a vector (index p) or of a matrix (row p / cols, column p mod cols), by
    // reference: constant for a constant container.
    template <class _vectorType>
    static auto VectorElements(_vectorType & vector) {
        return [&vector](std::size_t position) -> decltype(auto) { return vector.Element(position); };
    }

    template <class _matrixType>
    static auto MatrixElements(_matrixType & matrix) {
        return [&matrix](std::size_t position) -> decltype(auto) {
            return matrix.Element(position / matrix.cols(), position % matrix.cols());
        };
    }

    // Index text of element p of a matrix: its row and column joined by the separator.
    static auto MatrixIndexText(std::size_t cols, const char * separator) {
        return [cols, separator](std::size_t position) {
            return std::to_string(position / cols) + separator + std::to_string(position % cols);
        };
    }

    // Text given to every element's description.
    static const char * ElementDescription() {
        return "d";
    }

    template <class _elementAt>
    static void SerializeBinary(std::ostream & outputStream, std::size_t count, const _elementAt & elementAt) {
        for (std::size_t position = 0; position < count; ++position) {
            cmnDataSerializeBinary(outputStream, elementAt(position));
        }
    }

    // Elements read before a failure keep their new values, the others their old ones.
    template <class _elementAt>
    static void DeSerializeBinary(std::istream & inputStream, std::size_t count, const _elementAt & elementAt,
                                  const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat) {
        for (std::size_t position = 0; position < count; ++position) {
            cmnDataDeSerializeBinary(inputStream, elementAt(position), remoteFormat, localFormat);
        }
    }

    // The delimiter before every element, also before the first one when delimitFirst
    // (the count of a dynamic vector precedes it).
    template <class _elementAt>
    static void SerializeText(std::ostream & outputStream, std::size_t count, const _elementAt & elementAt,
                              const char delimiter, bool delimitFirst) {
        for (std::size_t position = 0; position < count; ++position) {
            if (delimitFirst || (position > 0)) {
                outputStream << delimiter;
            }
            cmnDataSerializeText(outputStream, elementAt(position), delimiter);
        }
    }

    // Reads what SerializeText writes; each delimiter is checked and named after typeName.
    template <class _elementAt>
    static void DeSerializeText(std::istream & inputStream, std::size_t count, const _elementAt & elementAt,
                                const char delimiter, const std::string & typeName, bool delimitFirst) {
        for (std::size_t position = 0; position < count; ++position) {
            if (delimitFirst || (position > 0)) {
                cmnDataDeSerializeTextDelimiter(inputStream, delimiter, typeName);
            }
            cmnDataDeSerializeText(inputStream, elementAt(position), delimiter);
        }
    }

    // userDescription "[" indexText(p) "]{" element's description "}" for each element,
    // delimited as SerializeText delimits the elements.
    template <class _elementAt, class _indexText>
    static void SerializeDescription(std::ostream & description, std::size_t count, const _elementAt & elementAt,
                                     const _indexText & indexText, const char delimiter,
                                     const std::string & userDescription, bool delimitFirst) {
        for (std::size_t position = 0; position < count; ++position) {
            if (delimitFirst || (position > 0)) {
                description << delimiter;
            }
            description << userDescription << "[" << indexText(position) << "]{"
                        << cmnDataSerializeDescription(elementAt(position), delimiter, ElementDescription()) << "}";
        }
    }

    // Count of scalars: count times the first element's when the elements' counts are fixed,
    // otherwise the sum of all of them; no element is read when there is none.
    template <class _elementAt>
    static std::size_t ScalarNumber(std::size_t count, const _elementAt & elementAt) {
        if (count == 0) {
            return 0;
        }
        if (cmnDataScalarNumberIsFixed(elementAt(0))) {
            return count * cmnDataScalarNumber(elementAt(0));
        }
        std::size_t total = 0;
        for (std::size_t position = 0; position < count; ++position) {
            total += cmnDataScalarNumber(elementAt(position));
        }
        return total;
    }

    // Maps a flat scalar index to the element holding it and the index inside it.  With
    // fixed counts n per element: element index / n, scalar index mod n (none when n is 0
    // or the index reaches the total); otherwise the first element whose range of scalars
    // contains the index.  False, with the outputs unchanged, when no element holds it.
    template <class _elementAt>
    static bool FindScalarIndex(std::size_t count, const _elementAt & elementAt, std::size_t index,
                                std::size_t & elementIndex, std::size_t & inElementIndex) {
        if (count == 0) {
            return false;
        }
        if (cmnDataScalarNumberIsFixed(elementAt(0))) {
            const std::size_t perElement = cmnDataScalarNumber(elementAt(0));
            if ((perElement == 0) || (index / perElement >= count)) {
                return false;
            }
            elementIndex = index / perElement;
            inElementIndex = index % perElement;
            return true;
        }
        std::size_t first = 0;
        for (std::size_t position = 0; position < count; ++position) {
            const std::size_t scalars = cmnDataScalarNumber(elementAt(position));
            if (index - first < scalars) {
                elementIndex = position;
                inElementIndex = index - first;
                return true;
            }
            first += scalars;
        }
        return false;
    }

    // The name of the scalar of flat index `index`: userDescription "[" indexText(p) "]{"
    // element p's scalar description "}", p being the element holding it.  Beyond the
    // last scalar, std::out_of_range "cmnDataScalarDescription: <typeName> index out of
    // range".
    template <class _elementAt, class _indexText>
    static std::string ScalarDescription(std::size_t count, const _elementAt & elementAt, const _indexText & indexText,
                                         std::size_t index, const std::string & userDescription,
                                         const std::string & typeName) {
        std::size_t position = 0;
        std::size_t inElementIndex = 0;
        if (!FindScalarIndex(count, elementAt, index, position, inElementIndex)) {
            cmnThrow(std::out_of_range("cmnDataScalarDescription: " + typeName + " index out of range"),
                     CMN_LOG_LEVEL_INIT_ERROR);
        }
        std::stringstream description;
        description << userDescription << "[" << indexText(position) << "]{"
                    << cmnDataScalarDescription(elementAt(position), inElementIndex, ElementDescription()) << "}";
        return description.str();
    }

    // The value of the scalar of flat index `index`; beyond the last scalar,
    // std::out_of_range "cmnDataScalar: <typeName> index out of range".
    template <class _elementAt>
    static double Scalar(std::size_t count, const _elementAt & elementAt, std::size_t index, const std::string & typeName) {
        std::size_t position = 0;
        std::size_t inElementIndex = 0;
        if (!FindScalarIndex(count, elementAt, index, position, inElementIndex)) {
            cmnThrow(std::out_of_range("cmnDataScalar: " + typeName + " index out of range"), CMN_LOG_LEVEL_INIT_ERROR);
        }
        return cmnDataScalar(elementAt(position), inElementIndex);
    }
};
