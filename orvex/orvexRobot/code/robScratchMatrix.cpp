/*
 * Allocates and frees a zeroed matrix made of row pointers into one contiguous block, with a
 * move-only owner around it.
 */
#include <robScratchMatrix.h>

#include <memory>
#include <utility>

double ** robScratchMatrix::Allocate(long nrl, long nrh, long ncl, long nch)
{
    const long rowCount = nrh - nrl + 1;
    const long columnCount = nch - ncl + 1;
    if ((rowCount <= 0) || (columnCount <= 0)) {
        return nullptr;
    }
    // Held by a smart pointer until the row pointers exist, so the block is freed if the second
    // allocation throws.
    std::unique_ptr<double[]> block(new double[static_cast<std::size_t>(rowCount * columnCount)]());
    double ** rowPointers = new double *[static_cast<std::size_t>(rowCount)];
    for (long row = 0; row < rowCount; ++row) {
        // Shifted back by ncl so that column ncl is the row's first element; Free adds it again to
        // recover the block's start.
        rowPointers[row] = block.get() + row * columnCount - ncl;
    }
    block.release();
    return rowPointers - nrl;
}

void robScratchMatrix::Free(double ** matrix, long nrl, long ncl)
{
    if (!matrix) {
        return;
    }
    // The block goes first, because its address is read from the row pointers.
    delete[] (matrix[nrl] + ncl);
    delete[] (matrix + nrl);
}

robScratchMatrix::robScratchMatrix() :
    rows(nullptr)
{
}

robScratchMatrix::robScratchMatrix(std::size_t rowCount, std::size_t columnCount) :
    rows(Allocate(0, static_cast<long>(rowCount) - 1, 0, static_cast<long>(columnCount) - 1))
{
}

// Leaves the source null, so its destructor frees nothing.
robScratchMatrix::robScratchMatrix(robScratchMatrix && other) noexcept :
    rows(std::exchange(other.rows, nullptr))
{
}

robScratchMatrix & robScratchMatrix::operator=(robScratchMatrix && other) noexcept
{
    if (this != &other) {
        Free(rows, 0, 0);
        rows = std::exchange(other.rows, nullptr);
    }
    return *this;
}

robScratchMatrix::~robScratchMatrix()
{
    Free(rows, 0, 0);
}

double ** robScratchMatrix::Rows() const
{
    return rows;
}

double * robScratchMatrix::Block() const
{
    return rows ? rows[0] : nullptr;
}
