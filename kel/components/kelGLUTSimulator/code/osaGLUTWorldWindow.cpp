/*
 * Opens the window through GLUT and draws the registered geometries from an orbiting camera. GLUT
 * calls plain functions without an object, so each callback looks up the current window and
 * forwards to it; the idle pass keeps asking for new frames. Geometries arrive from other code
 * through static calls, and one process-wide mutex covers the list, the current-window pointer and
 * the drawing of the geometries. The end of the main loop is final: from then on HasGLUTWindow is
 * false and the GLUT and OpenGL work is skipped.
 */
#include <osaGLUTWorldWindow.h>

#include <cmnConstants.h>
#include <cmnLogger.h>
#include <osaSleep.h>

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <atomic>
#include <cmath>

// Read and written under the scene lock, as tasks reach it through AddGeometry and RemoveGeometry.
osaGLUTWorldWindow * osaGLUTWorldWindow::Current = nullptr;
// Goes from false to true once, after glutMainLoop returns, and is not set back.
bool osaGLUTWorldWindow::MainLoopEnded = false;

namespace {
// Set by any thread; the main loop's idle pass leaves the loop when it finds it set.
std::atomic<bool> MainLoopReturnRequested{false};

// Built on first use, so a lock taken while other static objects are being constructed finds the
// mutex ready.
osaMutex & SceneMutex()
{
    static osaMutex mutex;
    return mutex;
}

// GLUT callbacks: they run in the main loop's thread, the thread that builds and destroys windows,
// so the current window can not change under them.
void KeyboardCallback(unsigned char key, int x, int y)
{
    if (osaGLUTWorldWindow * window = osaGLUTWorldWindow::CurrentWindow()) {
        window->HandleKey(key, x, y);
    }
}

void SpecialCallback(int key, int x, int y)
{
    if (osaGLUTWorldWindow * window = osaGLUTWorldWindow::CurrentWindow()) {
        window->HandleKey(key, x, y);
    }
}

void DisplayCallback()
{
    if (osaGLUTWorldWindow * window = osaGLUTWorldWindow::CurrentWindow()) {
        window->Display();
    }
}

void ReshapeCallback(int, int)
{
    if (osaGLUTWorldWindow * window = osaGLUTWorldWindow::CurrentWindow()) {
        window->Reshape();
    }
}

// Leaves the processor to the tasks between frames: at most about 33 frames a second.
void IdleCallback()
{
    // Leaving the loop is done here, in GLUT's own thread; other threads just set the flag.
    if (MainLoopReturnRequested.load()) {
        glutLeaveMainLoop();
        return;
    }
    // Tasks move geometries without telling GLUT, so a frame is requested on each pass whether or
    // not anything changed.
    glutPostRedisplay();
    osaSleep(0.03);
}

// GLUT_INIT_STATE is a freeglut query that may be made before glutInit.
bool GLUTIsInitialised()
{
    return glutGet(GLUT_INIT_STATE) != 0;
}

// A fourth position value of 1 makes the light a point at that place rather than a direction.
void SetLight(GLenum light, const GLfloat position[4])
{
    const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1.0f};
    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glLightfv(light, GL_POSITION, position);
}
}

osaGLUTWorldWindow::SceneLock::SceneLock()
{
    SceneMutex().Lock();
}

osaGLUTWorldWindow::SceneLock::~SceneLock()
{
    SceneMutex().Unlock();
}

osaGLUTWorldWindow::osaGLUTWorldWindow(int & argc, char ** argv) :
    x(0), y(0), width(DefaultWidth), height(DefaultHeight),
    azimuth(0.0), elevation(0.785), distance(1.5), WindowId(0)
{
    {
        // The object becomes current even when no window is opened below, so geometries can still
        // register with it. The block releases the lock before the GLUT calls.
        SceneLock lock;
        Current = this;
    }
    if (MainLoopEnded) {
        CMN_LOG_INIT_ERROR << "osaGLUTWorldWindow: the main loop has ended and GLUT is shut down; no window opened"
                           << std::endl;
        return;
    }
    // GLUT's own failures (no display, no window) end the process with its error exit.
    if (!GLUTIsInitialised()) {
        // Skipped for a second window, since freeglut treats a repeated glutInit as an error.
        glutInit(&argc, argv);
    }
    // Escape and the window's close button leave the main loop rather than exit the process.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowPosition(x, y);
    glutInitWindowSize(width, height);
    // Creates the OpenGL context as well, so every gl call below has to come after it.
    WindowId = glutCreateWindow(((argc > 0) && argv && argv[0]) ? argv[0] : "");

    glutDisplayFunc(DisplayCallback);
    glutIdleFunc(IdleCallback);
    glutKeyboardFunc(KeyboardCallback);
    glutSpecialFunc(SpecialCallback);
    glutReshapeFunc(ReshapeCallback);

    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 20.0f);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glViewport(0, 0, width, height);

    const GLfloat modelAmbient[] = {0.1f, 0.1f, 0.1f, 0.5f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    const GLfloat position0[] = {30.0f, 30.0f, 30.0f, 1.0f};
    const GLfloat position1[] = {-30.0f, -30.0f, -30.0f, 1.0f};
    // OpenGL transforms a light's position by the modelview matrix in force at this call. That is
    // still the identity here, so the lights are fixed relative to the eye and travel with the
    // camera.
    SetLight(GL_LIGHT0, position0);
    SetLight(GL_LIGHT1, position1);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_DEPTH_TEST);
    // The current colour now replaces the material's ambient and diffuse values, which lets
    // glColor3f set the colour of the lit grid and axes.
    glEnable(GL_COLOR_MATERIAL);
    // Normals are brought back to unit length after the transform, so a scaled matrix does not
    // change the brightness.
    glEnable(GL_NORMALIZE);
}

osaGLUTWorldWindow::~osaGLUTWorldWindow()
{
    {
        SceneLock lock;
        // When a newer window has taken over, destroying the older one leaves the newer one
        // current.
        if (Current == this) {
            Current = nullptr;
        }
    }
    // After the main loop has ended GLUT has already closed the window, and the test keeps this
    // call from reaching it.
    if (HasGLUTWindow()) {
        glutDestroyWindow(WindowId);
    }
}

bool osaGLUTWorldWindow::HasGLUTWindow() const
{
    return (WindowId > 0) && !MainLoopEnded && GLUTIsInitialised();
}

osaGLUTWorldWindow * osaGLUTWorldWindow::CurrentWindow()
{
    SceneLock lock;
    return Current;
}

void osaGLUTWorldWindow::AddGeometry(osaGeometry * geometry)
{
    SceneLock lock;
    // A geometry offered while there is no window is dropped, not kept for a later one. One added
    // twice is listed and drawn twice.
    if (Current && geometry) {
        Current->geometries.push_back(geometry);
    }
}

void osaGLUTWorldWindow::RemoveGeometry(osaGeometry * geometry)
{
    SceneLock lock;
    if (Current) {
        std::vector<osaGeometry *> & list = Current->geometries;
        // Takes out every entry equal to the pointer, duplicates included; an absent one changes
        // nothing.
        list.erase(std::remove(list.begin(), list.end(), geometry), list.end());
    }
}

osaMeshTriangular * osaGLUTWorldWindow::AddMeshFile(const std::string & fileName)
{
    osaGLUTWorldWindow * window = CurrentWindow();
    if (!window) {
        return nullptr;
    }
    window->OwnedMeshes.emplace_back(new osaMeshTriangular);
    osaMeshTriangular * mesh = window->OwnedMeshes.back().get();
    // Loaded before it is registered, so the window does not draw a mesh that is still being read.
    mesh->Load(fileName, false);
    AddGeometry(mesh);
    return mesh;
}

void osaGLUTWorldWindow::MainLoop()
{
    osaGLUTWorldWindow * window = CurrentWindow();
    if (!window || !window->HasGLUTWindow()) {
        CMN_LOG_RUN_ERROR << "osaGLUTWorldWindow::MainLoop: no window to run" << std::endl;
        return;
    }
    glutMainLoop();
    // GLUT has closed its windows and shut down.
    MainLoopEnded = true;
}

void osaGLUTWorldWindow::RequestMainLoopReturn()
{
    MainLoopReturnRequested = true;
}

void osaGLUTWorldWindow::Display()
{
    if (HasGLUTWindow()) {
        DrawScene();
        glutSwapBuffers();
    }
}

void osaGLUTWorldWindow::DrawScene()
{
    if (!HasGLUTWindow()) {
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Anything deeper than 10 units from the eye is clipped. A grid corner lies about 7.07 from
    // the origin, so at the starting distance of 1.5 its depth is at most 8.57 and it is drawn;
    // zooming out can push it past the limit.
    gluPerspective(60.0, static_cast<double>(width) / static_cast<double>(height), 0.001, 10.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const vctFixedSizeVector<double, 3> eye = EyePosition();
    gluLookAt(eye[0], eye[1], eye[2], 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);

    // The lines are lit too: with the floor's normal, not with whatever normal the previous frame
    // left, so that they look the same in every frame.
    glNormal3f(0.0f, 0.0f, 1.0f);
    DrawGrid(10.0, 10);
    DrawAxes();

    // Taken after the grid and axes, which use no shared data, so that tasks wait for the
    // geometries only.
    SceneLock lock;
    for (osaGeometry * geometry : geometries) {
        geometry->Draw();
    }
}

void osaGLUTWorldWindow::HandleKey(int key, int, int)
{
    // Each check runs on its own; the thresholds are tested before the step, so the elevation may
    // pass +/- pi/2 by one step.
    if (key == 27) {
        if (GLUTIsInitialised()) {
            glutLeaveMainLoop();
        }
    }
    if (key == 100) {
        azimuth -= 0.015;
        // From the starting azimuth 0, one step gives -0.015, which becomes about 6.268.
        if (azimuth < 0.0) {
            azimuth += cmn2PI;
        }
    }
    if (key == 101) {
        // From 0.785, 157 steps reach 1.570, still below pi/2; one more gives 1.575, and further
        // presses do nothing.
        if (elevation <= cmnPI_2) {
            elevation += 0.005;
        }
    }
    if (key == 102) {
        azimuth += 0.015;
        if (azimuth > cmn2PI) {
            azimuth -= cmn2PI;
        }
    }
    if (key == 103) {
        if (elevation >= -cmnPI_2) {
            elevation -= 0.005;
        }
    }
    if (key == 122) {
        // Scaling keeps the distance positive, with steps that shrink near the origin. The two
        // keys do not cancel exactly: 1.5 goes to 1.47 and back to 1.4994.
        distance *= 0.98;
    }
    if (key == 120) {
        distance *= 1.02;
    }
    if (HasGLUTWindow()) {
        glutPostWindowRedisplay(WindowId);
    }
}

void osaGLUTWorldWindow::Reshape()
{
    // A reshape callback replaces GLUT's default one, which would fit the viewport to the new
    // window size.
    glViewport(0, 0, width, height);
}

vctFixedSizeVector<double, 3> osaGLUTWorldWindow::EyePosition() const
{
    // Spherical to Cartesian, with elevation measured from the floor plane. The starting view (0,
    // 0.785, 1.5) puts the eye at about (1.061, 0, 1.060).
    return vctFixedSizeVector<double, 3>(distance * std::cos(elevation) * std::cos(azimuth),
                                         distance * std::cos(elevation) * std::sin(azimuth),
                                         distance * std::sin(elevation));
}

void osaGLUTWorldWindow::DrawGrid(double size, int divisions)
{
    // Step and position in single precision, as the lines are given to OpenGL.
    const float half = static_cast<float>(size) / 2.0f;
    const float step = static_cast<float>(size) / static_cast<float>(divisions);
    glLineWidth(1.0f);
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_LINES);
    // The bound is inclusive to draw both edges: size 10 with 10 divisions gives a step of 1 and c
    // from -5 to 5, so 11 lines each way. The divisions must be positive.
    for (int i = 0; i <= divisions; ++i) {
        const float c = -half + static_cast<float>(i) * step;
        glVertex3f(c, half, 0.0f);
        glVertex3f(c, -half, 0.0f);
        glVertex3f(half, c, 0.0f);
        glVertex3f(-half, c, 0.0f);
    }
    glEnd();
}

void osaGLUTWorldWindow::DrawAxes()
{
    // Line width can not change between glBegin and glEnd, so it is set outside the pair and put
    // back to 1 afterwards.
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 1.0f);
    glEnd();
    glLineWidth(1.0f);
}

// Stores the values as given, without the wrapping and limits that HandleKey applies.
void osaGLUTWorldWindow::SetCamera(double newAzimuth, double newElevation, double newDistance)
{
    azimuth = newAzimuth;
    elevation = newElevation;
    distance = newDistance;
}

std::size_t osaGLUTWorldWindow::GeometryCount() const
{
    SceneLock lock;
    return geometries.size();
}
