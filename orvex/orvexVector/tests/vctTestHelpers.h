// Test helpers: readable element lists, checks of the exception type and text, and the texts that
// several suites expect.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

// The elements of a vector or view, in index order.
template <class _vectorType>
std::vector<typename _vectorType::value_type> vctElements(const _vectorType & vector)
{
    std::vector<typename _vectorType::value_type> result;
    for (std::size_t index = 0; index < vector.size(); ++index) {
        result.push_back(vector[index]);
    }
    return result;
}

// The elements of a matrix or matrix view, row by row.
template <class _matrixType>
std::vector<typename _matrixType::value_type> vctRowOrder(const _matrixType & matrix)
{
    std::vector<typename _matrixType::value_type> result;
    for (std::size_t row = 0; row < matrix.rows(); ++row) {
        for (std::size_t col = 0; col < matrix.cols(); ++col) {
            result.push_back(matrix.Element(row, col));
        }
    }
    return result;
}

// call() must throw exactly _exceptionType (or a type derived from it) with the given text.
template <class _exceptionType, class _callable>
void vctExpectThrow(_callable && call, const std::string & text)
{
    try {
        call();
        ADD_FAILURE() << "nothing thrown, expected \"" << text << "\"";
    } catch (const _exceptionType & exception) {
        EXPECT_EQ(text, exception.what());
    } catch (const std::exception & exception) {
        ADD_FAILURE() << "unexpected exception type, text \"" << exception.what() << "\"";
    }
}

// Texts of the library's exceptions that several suites expect.
const char * const vctAliasingText = "vctFixedSizeMatrixLoopEngines: Output base pointer is same as one of input base pointers.";
const char * const vctQuasiZeroText = "Division by quasi zero detected in vctFixedSizeVector NormalizedSelf()";
