/*
 * Keeps a geometry's pose and passes it to OpenGL. The setters write parts of one frame and leave
 * its last row alone, and ApplyTransform multiplies a frame into the current matrix. No lock is
 * taken here, so callers moving a registered geometry must hold the scene lock.
 */
#include <osaGeometry.h>

#include <GL/gl.h>

osaGeometry::osaGeometry()
{
}

osaGeometry::~osaGeometry()
{
}

void osaGeometry::SetPosition(const vctFixedSizeVector<double, 3> & position)
{
    frame.Translation().Assign(position);
}

// Leaves the translation column as it was, so position and orientation can be set in either order.
void osaGeometry::SetOrientation(const vctMatrixRotation3<double> & orientation)
{
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            frame.Element(row, column) = orientation.Element(row, column);
        }
    }
}

void osaGeometry::SetTransform(const vctFrame4x4<double> & transform)
{
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            frame.Element(row, column) = transform.Element(row, column);
        }
    }
}

const vctFrame4x4<double> & osaGeometry::GetTransform() const
{
    return frame;
}

void osaGeometry::ApplyTransform(const vctFrame4x4<double> & transform)
{
    // OpenGL takes the matrix column by column.
    GLdouble matrix[16];
    // Element (row, column) goes to column * 4 + row, so the translation lands in entries 12, 13
    // and 14.
    for (std::size_t column = 0; column < 4; ++column) {
        for (std::size_t row = 0; row < 3; ++row) {
            matrix[column * 4 + row] = transform.Element(row, column);
        }
        matrix[column * 4 + 3] = (column == 3) ? 1.0 : 0.0;
    }
    glMultMatrixd(matrix);
}
