/*
  A matrix of doubles in the form the manipulator hands to BLAS and LAPACK: an array of row
  pointers and one contiguous block holding the rows one after the other, all elements 0
  when made.  Seen from LAPACK, the block of r rows of c doubles is the column-major c x r
  matrix with leading dimension c.

  The object owns both parts and releases them however its owner's scope ends, also when
  a later allocation of that scope fails.  An empty matrix (no rows or no columns) has no
  parts: Rows() and Block() are null.
*/
#pragma once

#include <cstddef>

class robScratchMatrix {
    double ** rows;  // indexed from 0

public:
    // Rows nrl..nrh and columns ncl..nch, indexed from nrl and ncl, as AllocateMatrix makes
    // them (null when either range is empty); Free releases such a matrix (null accepted).
    static double ** Allocate(long nrl, long nrh, long ncl, long nch);
    static void Free(double ** matrix, long nrl, long ncl);

    robScratchMatrix();
    // rowCount x columnCount, indexed from 0.
    robScratchMatrix(std::size_t rowCount, std::size_t columnCount);
    robScratchMatrix(const robScratchMatrix & other) = delete;
    robScratchMatrix & operator=(const robScratchMatrix & other) = delete;
    robScratchMatrix(robScratchMatrix && other) noexcept;
    robScratchMatrix & operator=(robScratchMatrix && other) noexcept;
    ~robScratchMatrix();

    double ** Rows() const;
    double * Block() const;
};
