/*
  Element loops of fixed-size vectors and their views, unrolled at compile time.

  vctFixedSizeVectorRecursiveEngines<K> covers the first K elements: each shape's Run
  calls the same shape at level K - 1, then handles element K - 1 itself, and level 0 ends
  the recursion.  Consequences the callers rely on:
  - stores go to the elements in ascending index order, each element exactly once, so an
    output that is also an input (v.SumOf(v, w)) gives the same result as a separate one;
  - reductions associate from the left, starting with the neutral element of the
    incremental operation, ((n + e0) + e1) + ..., and every partial result is a value of
    the element type (rounded) before the next term is added;
  - reductions evaluate every element (a conjunction does not stop at the first false).

  Operations are element-operation classes (vctOp...) with a static Operate and, for the
  incremental operation of a reduction, a static NeutralElement.  Operands are accessed
  through their unchecked operator[], so owners and views of any stride can be mixed.

  Sums (vctOpAddition) are formed as ((e0 + e1) + ...) + (0 + eK-1), which is the specified
  ((0 + e0) + e1) + ... to the last bit: adding 0 only turns -0 into +0, and a sum of terms
  is -0 only when every term is -0, so the zero may join any one term; joined to the last
  term, it is added beside the running sum instead of in front of it.  Dot products and sums
  of squares of contiguous doubles form their products two at a time where the processor
  can (SumOfProducts).
*/
#pragma once

#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <vctForwardDeclarations.h>
#include <vctOpAddition.h>
#include <vctOpMultiplication.h>
#include <vctOpSquare.h>

template <std::size_t _level>
class vctFixedSizeVectorRecursiveEngines {
    typedef vctFixedSizeVectorRecursiveEngines<_level - 1> LowerLevel;
    enum { INDEX = _level - 1 };

    // Whether a reduction is a sum of at least two terms, whose zero joins the last term.
    template <class _incrementalOperationType>
    static constexpr bool ZeroJoinsLastTerm() {
        return (_level >= 2)
            && std::is_same<_incrementalOperationType, vctOpAddition<typename _incrementalOperationType::OutputType> >::value;
    }

    // Whether a reduction is the sum of products op(input1[i], input2[i]) of two runs of
    // contiguous doubles, whose products go in pairs (SumOfProducts).
    template <class _incrementalOperationType, class _elementOperationType, class _productOperationType,
              class _input1VectorType, class _input2VectorType>
    static constexpr bool PairedSumOfProducts() {
        return PairedProducts
            && std::is_same<_incrementalOperationType, vctOpAddition<double> >::value
            && std::is_same<_elementOperationType, _productOperationType>::value
            && std::is_same<typename _input1VectorType::value_type, double>::value
            && std::is_same<typename _input2VectorType::value_type, double>::value
            && (_input1VectorType::STRIDE == 1) && (_input2VectorType::STRIDE == 1);
    }

public:
    // ((0 + a0 b0) + a1 b1) + ... of _level contiguous doubles from a and b, to the last bit,
    // on processors with two-lane double arithmetic: neighbouring products are formed by one
    // two-lane multiplication (each lane rounds as a multiplication of its own), then summed
    // from the first product, the zero joining the last one.
#if defined(__SSE2__)
    static constexpr bool PairedProducts = true;
    static inline double SumOfProducts(const double * a, const double * b) {
        // Lane 0 of terms[i] is product i.
        __m128d terms[_level];
#pragma GCC unroll 16
        for (std::size_t index = 0; index + 1 < _level; index += 2) {
            const __m128d pair = _mm_mul_pd(_mm_loadu_pd(a + index), _mm_loadu_pd(b + index));
            terms[index] = pair;
            terms[index + 1] = _mm_unpackhi_pd(pair, pair);
        }
        if constexpr (_level % 2 != 0) {
            terms[_level - 1] = _mm_mul_sd(_mm_load_sd(a + _level - 1), _mm_load_sd(b + _level - 1));
        }
        const __m128d last = _mm_add_sd(terms[_level - 1], _mm_setzero_pd());
        if constexpr (_level == 1) {
            return _mm_cvtsd_f64(last);
        } else {
            __m128d sum = terms[0];
#pragma GCC unroll 16
            for (std::size_t index = 1; index + 1 < _level; ++index) {
                sum = _mm_add_sd(sum, terms[index]);
            }
            return _mm_cvtsd_f64(_mm_add_sd(sum, last));
        }
    }
#else
    static constexpr bool PairedProducts = false;
#endif

    // output[i] := op(input[i])
    template <class _elementOperationType>
    class VectorFromVector {
    public:
        template <class _outputVectorType, class _inputVectorType>
        static inline void Run(_outputVectorType & output, const _inputVectorType & input) {
            LowerLevel::template VectorFromVector<_elementOperationType>::Run(output, input);
            output[INDEX] = _elementOperationType::Operate(input[INDEX]);
        }
    };

    // output[i] := op(input1[i], input2[i])
    template <class _elementOperationType>
    class VectorFromVectors {
    public:
        template <class _outputVectorType, class _input1VectorType, class _input2VectorType>
        static inline void Run(_outputVectorType & output,
                               const _input1VectorType & input1, const _input2VectorType & input2) {
            LowerLevel::template VectorFromVectors<_elementOperationType>::Run(output, input1, input2);
            output[INDEX] = _elementOperationType::Operate(input1[INDEX], input2[INDEX]);
        }
    };

    // output[i] := op(input[i], scalar)
    template <class _elementOperationType>
    class VectorFromVectorScalar {
    public:
        template <class _outputVectorType, class _inputVectorType, class _scalarType>
        static inline void Run(_outputVectorType & output,
                               const _inputVectorType & input, const _scalarType & scalar) {
            LowerLevel::template VectorFromVectorScalar<_elementOperationType>::Run(output, input, scalar);
            output[INDEX] = _elementOperationType::Operate(input[INDEX], scalar);
        }
    };

    // output[i] := op(scalar, input[i])
    template <class _elementOperationType>
    class VectorFromScalarVector {
    public:
        template <class _outputVectorType, class _scalarType, class _inputVectorType>
        static inline void Run(_outputVectorType & output,
                               const _scalarType & scalar, const _inputVectorType & input) {
            LowerLevel::template VectorFromScalarVector<_elementOperationType>::Run(output, scalar, input);
            output[INDEX] = _elementOperationType::Operate(scalar, input[INDEX]);
        }
    };

    // op(inputOutput[i]), op being a store-back operation
    template <class _elementOperationType>
    class VectorInPlace {
    public:
        template <class _inputOutputVectorType>
        static inline void Run(_inputOutputVectorType & inputOutput) {
            LowerLevel::template VectorInPlace<_elementOperationType>::Run(inputOutput);
            _elementOperationType::Operate(inputOutput[INDEX]);
        }
    };

    // op(inputOutput[i], scalar), op being a store-back operation
    template <class _elementOperationType>
    class VectorInPlaceScalar {
    public:
        template <class _inputOutputVectorType, class _scalarType>
        static inline void Run(_inputOutputVectorType & inputOutput, const _scalarType & scalar) {
            LowerLevel::template VectorInPlaceScalar<_elementOperationType>::Run(inputOutput, scalar);
            _elementOperationType::Operate(inputOutput[INDEX], scalar);
        }
    };

    // Each level stores op(element, value returned by the level below); level 0 returns the
    // scalar.  With vctOpSecondOperand every element receives the scalar, which is returned.
    template <class _elementOperationType>
    class AssignScalar {
    public:
        template <class _inputOutputVectorType, class _scalarType>
        static inline _scalarType Run(_inputOutputVectorType & inputOutput, const _scalarType & scalar) {
            const _scalarType lower =
                LowerLevel::template AssignScalar<_elementOperationType>::Run(inputOutput, scalar);
            inputOutput[INDEX] = _elementOperationType::Operate(inputOutput[INDEX], lower);
            return inputOutput[INDEX];
        }
    };

    // incremental(... incremental(neutral, op(input[0])) ..., op(input[K - 1]))
    template <class _incrementalOperationType, class _elementOperationType>
    class ScalarFromVector {
        typedef typename LowerLevel::template ScalarFromVector<_incrementalOperationType, _elementOperationType> Lower;
    public:
        typedef typename _incrementalOperationType::OutputType OutputType;
        template <class _inputVectorType>
        static inline OutputType Run(const _inputVectorType & input) {
            if constexpr (PairedSumOfProducts<_incrementalOperationType, _elementOperationType, vctOpSquare<double>,
                                              _inputVectorType, _inputVectorType>()) {
                return SumOfProducts(input.Pointer(), input.Pointer());
            } else {
                const typename _elementOperationType::OutputType term = _elementOperationType::Operate(input[INDEX]);
                if constexpr (ZeroJoinsLastTerm<_incrementalOperationType>()) {
                    return _incrementalOperationType::Operate(
                        Lower::FromFirstTerm(input),
                        _incrementalOperationType::Operate(_incrementalOperationType::NeutralElement(), term));
                } else {
                    return _incrementalOperationType::Operate(Lower::Run(input), term);
                }
            }
        }
        // The same without the neutral element: incremental(... op(input[0]) ..., op(input[K - 1])).
        template <class _inputVectorType>
        static inline OutputType FromFirstTerm(const _inputVectorType & input) {
            const OutputType term = _elementOperationType::Operate(input[INDEX]);
            if constexpr (_level == 1) {
                return term;
            } else {
                return _incrementalOperationType::Operate(Lower::FromFirstTerm(input), term);
            }
        }
    };

    // incremental(... incremental(neutral, op(input1[0], input2[0])) ..., op(input1[K - 1], input2[K - 1]))
    template <class _incrementalOperationType, class _elementOperationType>
    class ScalarFromVectors {
        typedef typename LowerLevel::template ScalarFromVectors<_incrementalOperationType, _elementOperationType> Lower;
    public:
        typedef typename _incrementalOperationType::OutputType OutputType;
        template <class _input1VectorType, class _input2VectorType>
        static inline OutputType Run(const _input1VectorType & input1, const _input2VectorType & input2) {
            if constexpr (PairedSumOfProducts<_incrementalOperationType, _elementOperationType, vctOpMultiplication<double>,
                                              _input1VectorType, _input2VectorType>()) {
                return SumOfProducts(input1.Pointer(), input2.Pointer());
            } else {
                const typename _elementOperationType::OutputType term =
                    _elementOperationType::Operate(input1[INDEX], input2[INDEX]);
                if constexpr (ZeroJoinsLastTerm<_incrementalOperationType>()) {
                    return _incrementalOperationType::Operate(
                        Lower::FromFirstTerm(input1, input2),
                        _incrementalOperationType::Operate(_incrementalOperationType::NeutralElement(), term));
                } else {
                    return _incrementalOperationType::Operate(Lower::Run(input1, input2), term);
                }
            }
        }
        // The same without the neutral element.
        template <class _input1VectorType, class _input2VectorType>
        static inline OutputType FromFirstTerm(const _input1VectorType & input1, const _input2VectorType & input2) {
            const OutputType term = _elementOperationType::Operate(input1[INDEX], input2[INDEX]);
            if constexpr (_level == 1) {
                return term;
            } else {
                return _incrementalOperationType::Operate(Lower::FromFirstTerm(input1, input2), term);
            }
        }
    };

    // incremental(... incremental(neutral, op(input[0], scalar)) ..., op(input[K - 1], scalar))
    template <class _incrementalOperationType, class _elementOperationType>
    class ScalarFromVectorScalar {
    public:
        typedef typename _incrementalOperationType::OutputType OutputType;
        template <class _inputVectorType, class _scalarType>
        static inline OutputType Run(const _inputVectorType & input, const _scalarType & scalar) {
            const typename _elementOperationType::OutputType term = _elementOperationType::Operate(input[INDEX], scalar);
            const OutputType lower =
                LowerLevel::template ScalarFromVectorScalar<_incrementalOperationType, _elementOperationType>::Run(input, scalar);
            return _incrementalOperationType::Operate(lower, term);
        }
    };
};


// End of the recursion: stores nothing; reductions start from the neutral element and
// AssignScalar hands the scalar up.
template <>
class vctFixedSizeVectorRecursiveEngines<0> {
public:
    template <class _elementOperationType>
    class VectorFromVector {
    public:
        template <class _outputVectorType, class _inputVectorType>
        static inline void Run(_outputVectorType &, const _inputVectorType &) {}
    };

    template <class _elementOperationType>
    class VectorFromVectors {
    public:
        template <class _outputVectorType, class _input1VectorType, class _input2VectorType>
        static inline void Run(_outputVectorType &, const _input1VectorType &, const _input2VectorType &) {}
    };

    template <class _elementOperationType>
    class VectorFromVectorScalar {
    public:
        template <class _outputVectorType, class _inputVectorType, class _scalarType>
        static inline void Run(_outputVectorType &, const _inputVectorType &, const _scalarType &) {}
    };

    template <class _elementOperationType>
    class VectorFromScalarVector {
    public:
        template <class _outputVectorType, class _scalarType, class _inputVectorType>
        static inline void Run(_outputVectorType &, const _scalarType &, const _inputVectorType &) {}
    };

    template <class _elementOperationType>
    class VectorInPlace {
    public:
        template <class _inputOutputVectorType>
        static inline void Run(_inputOutputVectorType &) {}
    };

    template <class _elementOperationType>
    class VectorInPlaceScalar {
    public:
        template <class _inputOutputVectorType, class _scalarType>
        static inline void Run(_inputOutputVectorType &, const _scalarType &) {}
    };

    template <class _elementOperationType>
    class AssignScalar {
    public:
        template <class _inputOutputVectorType, class _scalarType>
        static inline _scalarType Run(_inputOutputVectorType &, const _scalarType & scalar) {
            return scalar;
        }
    };

    template <class _incrementalOperationType, class _elementOperationType>
    class ScalarFromVector {
    public:
        typedef typename _incrementalOperationType::OutputType OutputType;
        template <class _inputVectorType>
        static inline OutputType Run(const _inputVectorType &) {
            return _incrementalOperationType::NeutralElement();
        }
    };

    template <class _incrementalOperationType, class _elementOperationType>
    class ScalarFromVectors {
    public:
        typedef typename _incrementalOperationType::OutputType OutputType;
        template <class _input1VectorType, class _input2VectorType>
        static inline OutputType Run(const _input1VectorType &, const _input2VectorType &) {
            return _incrementalOperationType::NeutralElement();
        }
    };

    template <class _incrementalOperationType, class _elementOperationType>
    class ScalarFromVectorScalar {
    public:
        typedef typename _incrementalOperationType::OutputType OutputType;
        template <class _inputVectorType, class _scalarType>
        static inline OutputType Run(const _inputVectorType &, const _scalarType &) {
            return _incrementalOperationType::NeutralElement();
        }
    };
};
