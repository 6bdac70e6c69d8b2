// Helpers of the dynamic container tests: matrix fills whose values tell their positions,
// and a small framework-like element type.
#pragma once

#include <cmnGenericObject.h>

#include <cstddef>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

// Element (i, j) := 10 i + j, which names its own position.
template <class _matrixType>
void vctFillWithPositions(_matrixType & matrix)
{
    for (std::size_t row = 0; row < matrix.rows(); ++row) {
        for (std::size_t col = 0; col < matrix.cols(); ++col) {
            matrix.Element(row, col) = static_cast<typename _matrixType::value_type>(10 * row + col);
        }
    }
}

// first, first + 1, ... in row order.
template <class _matrixType>
void vctFillInRowOrder(_matrixType & matrix, typename _matrixType::value_type first)
{
    for (std::size_t row = 0; row < matrix.rows(); ++row) {
        for (std::size_t col = 0; col < matrix.cols(); ++col) {
            matrix.Element(row, col) = first++;
        }
    }
}

// A framework-like element for dynamic vectors: a registered-object root with a value,
// counting what the containers do with it, and able to refuse a copy on demand.
class vctTestElement : public cmnGenericObject {
public:
    // Objects alive, copy constructions and assignments since the last Reset.
    static inline int Live = 0;
    static inline int CopyConstructions = 0;
    static inline int Assignments = 0;

    static void ResetCounters() {
        CopyConstructions = 0;
        Assignments = 0;
    }

    double Value;
    bool RefuseCopy; // copying from this object throws

    vctTestElement(): Value(0.0), RefuseCopy(false) {
        ++Live;
    }

    explicit vctTestElement(double value, bool refuseCopy = false): Value(value), RefuseCopy(refuseCopy) {
        ++Live;
    }

    vctTestElement(const vctTestElement & other): cmnGenericObject(other), Value(other.Value), RefuseCopy(false) {
        if (other.RefuseCopy) {
            throw std::runtime_error("vctTestElement: copy refused");
        }
        ++Live;
        ++CopyConstructions;
    }

    vctTestElement & operator=(const vctTestElement & other) {
        if (other.RefuseCopy) {
            throw std::runtime_error("vctTestElement: copy refused");
        }
        Value = other.Value;
        ++Assignments;
        return *this;
    }

    ~vctTestElement() override {
        --Live;
    }

    cmnClassServicesBase * Services(void) const override {
        return nullptr;
    }

    // One token, so that a field width applies to the whole of it.
    void ToStream(std::ostream & outputStream) const override {
        std::ostringstream text;
        text << "e" << Value;
        outputStream << text.str();
    }
};
