/*
  Something the world window draws: a pose in the world (a homogeneous frame whose last row stays
  (0, 0, 0, 1)) and the two operations each kind supplies, reading itself from a file and drawing
  itself at its pose with OpenGL.

  A geometry registered with the world window is drawn by the thread that runs the window while
  other threads may move it: every write of the frame of a registered geometry is made under the
  window's scene lock (osaGLUTWorldWindow::SceneLock), which the window holds while it draws.
*/
#pragma once

#include <vctFixedSizeVector.h>
#include <vctFrame4x4.h>
#include <vctMatrixRotation3.h>

#include <string>

class osaGeometry {
protected:
    vctFrame4x4<double> frame;

public:
    osaGeometry();
    virtual ~osaGeometry();

    // Reads the geometry from a file; yUp: the file's y axis points up, the world's z axis does.
    // 0 on success, 1 on failure.
    virtual int Load(const std::string & fileName, bool yUp) = 0;

    // Draws the geometry at its frame; the current OpenGL matrix is as before afterwards, up to
    // rounding.
    virtual void Draw() = 0;

    // Translation column, rotation block, or both (the last row is not copied).
    virtual void SetPosition(const vctFixedSizeVector<double, 3> & position);
    virtual void SetOrientation(const vctMatrixRotation3<double> & orientation);
    virtual void SetTransform(const vctFrame4x4<double> & transform);

    const vctFrame4x4<double> & GetTransform() const;

    // Multiplies the current OpenGL matrix by the frame, whose last row is taken as (0, 0, 0, 1).
    static void ApplyTransform(const vctFrame4x4<double> & transform);
};
