/*
  The process's 3-D window: 640 x 480, a grey floor grid, the world axes and every geometry
  registered with it, seen by a camera that turns around the world origin under keyboard control:

    left arrow or "d" / right arrow or "f"   azimuth -/+ 0.015 rad, kept in [0, 2 pi]
    up arrow or "e" / down arrow or "g"      elevation +/- 0.005 rad while within [-pi/2, pi/2]
    "z" / "x"                                distance x 0.98 (closer) / x 1.02 (farther)
    Escape                                   leaves the main loop

  The keyboard and the special-key callbacks feed one handler with their raw codes, so the
  characters "d" to "g" (100 to 103) act as the arrow keys, whose special codes are the same.

  The window opened by the latest constructor is the current window, which the GLUT callbacks and
  the static operations reach; its destructor clears that and closes the GLUT window.  Windows are
  built, used and destroyed in the thread that runs the GLUT main loop.  Escape, and closing the
  window, make MainLoop return, so that its caller stops and cleans up; GLUT is then shut down for
  the rest of the process (OpenGL drivers do not reliably start again in the same process).  The
  viewport and the aspect ratio stay 640 x 480 whatever size the window is given.

  The scene lock guards the current-window pointer, the geometry list and the frame of every
  registered geometry: Display holds it while it draws the geometries, and every other thread that
  moves a registered geometry holds it while it writes the frame.  It is never held while waiting
  for another lock.  Registered geometries are not owned (but for the meshes AddMeshFile makes):
  their owners remove them before destroying them.
*/
#pragma once

#include <osaGeometry.h>
#include <osaMeshTriangular.h>
#include <osaMutex.h>

#include <vctFixedSizeVector.h>

#include <memory>
#include <string>
#include <vector>

class osaGLUTWorldWindow {
    int x, y;
    int width, height;
    double azimuth;
    double elevation;
    double distance;
    std::vector<osaGeometry *> geometries;
    // GLUT's id of the window, 0 when none was opened.  The end of a main loop closes every window.
    int WindowId;
    static bool MainLoopEnded;
    // Meshes made by AddMeshFile, which live as long as the window.
    std::vector<std::unique_ptr<osaMeshTriangular> > OwnedMeshes;

    static osaGLUTWorldWindow * Current;

    // Whether the GLUT window this object opened is still open.
    bool HasGLUTWindow() const;

public:
    // Holds the scene lock for its own lifetime.
    class SceneLock {
    public:
        SceneLock();
        ~SceneLock();
        SceneLock(const SceneLock &) = delete;
        SceneLock & operator=(const SceneLock &) = delete;
    };

    static const int DefaultWidth = 640;
    static const int DefaultHeight = 480;

    // Initialises GLUT with the program's arguments (the first window of the process), opens the
    // window titled argv[0] and sets up the OpenGL state.  Without a display GLUT ends the process.
    // Once a main loop has ended, no window is opened: an error line, and the object draws nothing.
    osaGLUTWorldWindow(int & argc, char ** argv);
    ~osaGLUTWorldWindow();
    osaGLUTWorldWindow(const osaGLUTWorldWindow &) = delete;
    osaGLUTWorldWindow & operator=(const osaGLUTWorldWindow &) = delete;

    // The window the callbacks reach, or null.
    static osaGLUTWorldWindow * CurrentWindow();

    // Appends the geometry to the current window's list; nothing without a window or geometry.
    static void AddGeometry(osaGeometry * geometry);
    // Takes the geometry out of the current window's list, if it is there.
    static void RemoveGeometry(osaGeometry * geometry);
    // Loads a mesh file (no axis conversion) into a mesh kept by the current window, registers it
    // and returns it, whether the file could be read or not; null without a window.
    static osaMeshTriangular * AddMeshFile(const std::string & fileName);

    // Runs the GLUT main loop in the calling thread until Escape is pressed or the window is
    // closed; GLUT is then shut down.  Returns at once, with an error line, without a window.
    static void MainLoop();
    // Makes the main loop return, as Escape does, from any thread: at its next idle pass (at once
    // when the loop has not started yet, as soon as it does).
    static void RequestMainLoopReturn();

    // One frame: the picture in the back buffer (DrawScene), then the buffers swapped.  Both draw
    // nothing once the window is closed.
    void Display();
    // Clears, sets the projection and the camera, draws the grid, the axes and the geometries.
    void DrawScene();
    void HandleKey(int key, int x = 0, int y = 0);
    // Reshape callback's work: the viewport stays at the window's own size, whatever size the
    // window is given.
    void Reshape();

    vctFixedSizeVector<double, 3> EyePosition() const;
    void DrawGrid(double size, int divisions);
    void DrawAxes();

    double Azimuth() const { return azimuth; }
    double Elevation() const { return elevation; }
    double Distance() const { return distance; }
    void SetCamera(double newAzimuth, double newElevation, double newDistance);
    int Width() const { return width; }
    int Height() const { return height; }
    std::size_t GeometryCount() const;
};
