// The world window under a virtual X server: camera keys, the current window, the viewport, and
// the ways out of the main loop.
#include <osaGLUTWorldWindow.h>

#include "kelSimulatorTestHelpers.h"
#include "kelWindowTestHelpers.h"

#include <cmnConstants.h>

#include <GL/glu.h>
#include <X11/keysym.h>

#include <array>
#include <thread>
#include <vector>

namespace {
// Angles are in radians. The members stand in the order SetCamera takes them, so a case can be
// written as one braced triple.
struct Camera {
    double azimuth, elevation, distance;
};

// Reads x, y, width and height back from the current OpenGL context, so a window has to be open
// when this is called.
std::array<GLint, 4> Viewport()
{
    std::array<GLint, 4> viewport;
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}
}

TEST(osaGLUTWorldWindow, OpensAt640By480AsTheCurrentWindow)
{
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    EXPECT_EQ(window.get(), osaGLUTWorldWindow::CurrentWindow());
    EXPECT_EQ(0.0, window->Azimuth());
    EXPECT_EQ(0.785, window->Elevation());
    EXPECT_EQ(1.5, window->Distance());
    EXPECT_EQ(640, glutGet(GLUT_WINDOW_WIDTH));
    EXPECT_EQ(480, glutGet(GLUT_WINDOW_HEIGHT));
    EXPECT_EQ((std::array<GLint, 4>{0, 0, 640, 480}), Viewport());
    EXPECT_NE(0, glutGet(GLUT_WINDOW_DOUBLEBUFFER));
    EXPECT_GT(glutGet(GLUT_WINDOW_DEPTH_SIZE), 0);
}

// The picture keeps its 640 x 480 geometry whatever size the window is given.
TEST(osaGLUTWorldWindow, ResizingKeepsTheViewport)
{
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    // The window reaches its opening width before the marker is set below, since a reshape left
    // over from the opening could replace the marker and end the second wait too early.
    ASSERT_TRUE(kelProcessEventsUntil([] { return glutGet(GLUT_WINDOW_WIDTH) == 640; }));
    // A viewport of its own shows when the reshape has been handled.
    const std::array<GLint, 4> marker = {0, 0, 1, 1};
    glViewport(0, 0, 1, 1);
    glutReshapeWindow(800, 300);
    // The wait ends on any change of the viewport, right or wrong; the exact values are checked
    // afterwards.
    EXPECT_TRUE(kelProcessEventsUntil([&] { return Viewport() != marker; }));
    EXPECT_EQ(800, glutGet(GLUT_WINDOW_WIDTH));
    EXPECT_EQ(300, glutGet(GLUT_WINDOW_HEIGHT));
    EXPECT_EQ((std::array<GLint, 4>{0, 0, 640, 480}), Viewport());
}

TEST(osaGLUTWorldWindow, HandleKeyMovesTheCamera)
{
    // The expected distance after ten presses, about 1.2256. It is multiplied step by step, as ten
    // presses would do it, because the comparison below is exact and a single power of 0.98 could
    // round differently.
    double closer = 1.5;
    for (int press = 0; press < 10; ++press) {
        closer *= 0.98;
    }
    struct KeyCase {
        const char * name;
        Camera start;
        std::vector<int> keys;
        Camera end;
    };
    // GLUT numbers its left, up, right and down arrows 100 to 103, the character codes of "d",
    // "e", "f" and "g", so one handler taking both kinds of key can not tell them apart. The
    // expected values are left as sums in the order of the steps, so that they round alike. The
    // elevation limit is tested before a step: 1.57 is below pi / 2 (about 1.5708), so one press
    // gives 1.575, and further presses do nothing.
    const std::vector<KeyCase> cases = {
        {"left arrow from 0 wraps to 2 pi - 0.015", {0.0, 0.785, 1.5}, {GLUT_KEY_LEFT}, {-0.015 + cmn2PI, 0.785, 1.5}},
        {"\"d\" is the left arrow", {0.0, 0.785, 1.5}, {'d'}, {-0.015 + cmn2PI, 0.785, 1.5}},
        {"right arrow past 2 pi wraps", {cmn2PI - 0.01, 0.0, 1.0}, {GLUT_KEY_RIGHT},
         {(cmn2PI - 0.01) + 0.015 - cmn2PI, 0.0, 1.0}},
        {"\"f\" is the right arrow", {1.0, 0.0, 1.0}, {'f', 'f'}, {1.0 + 0.015 + 0.015, 0.0, 1.0}},
        {"up arrow at 1.57 steps once past pi / 2, then stops", {0.0, 1.57, 1.5},
         {GLUT_KEY_UP, GLUT_KEY_UP, GLUT_KEY_UP}, {0.0, 1.57 + 0.005, 1.5}},
        {"\"e\" is the up arrow", {0.0, 1.57, 1.5}, {'e', 'e'}, {0.0, 1.57 + 0.005, 1.5}},
        {"down arrow at -1.57 steps once past -pi / 2, then stops", {0.0, -1.57, 1.5},
         {GLUT_KEY_DOWN, GLUT_KEY_DOWN, GLUT_KEY_DOWN}, {0.0, -1.57 - 0.005, 1.5}},
        {"\"g\" is the down arrow", {0.0, -1.57, 1.5}, {'g', 'g'}, {0.0, -1.57 - 0.005, 1.5}},
        {"\"z\" ten times comes closer", {0.0, 0.785, 1.5}, std::vector<int>(10, 'z'), {0.0, 0.785, closer}},
        {"\"x\" goes farther", {0.0, 0.785, 1.5}, {'x'}, {0.0, 0.785, 1.5 * 1.02}},
        {"other keys change nothing", {0.5, 0.5, 1.5}, {'a', 'Z', 'D', 0, GLUT_KEY_F1, GLUT_KEY_PAGE_UP, 255},
         {0.5, 0.5, 1.5}},
    };
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    for (const KeyCase & c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the whole camera, so nothing carries over from the case before, although
        // all share one window.
        window->SetCamera(c.start.azimuth, c.start.elevation, c.start.distance);
        for (int key : c.keys) {
            window->HandleKey(key, 0, 0);
        }
        EXPECT_EQ(c.end.azimuth, window->Azimuth());
        EXPECT_EQ(c.end.elevation, window->Elevation());
        EXPECT_EQ(c.end.distance, window->Distance());
    }
}

// Keys typed in the window reach the handler through the keyboard and the special-key callbacks.
TEST(osaGLUTWorldWindow, TypedKeysReachTheHandler)
{
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    const Window xWindow = kelCurrentXWindow();
    // Events are processed until the window has its opening width, so that the first key is not
    // sent to a window still being set up.
    ASSERT_TRUE(kelProcessEventsUntil([] { return glutGet(GLUT_WINDOW_WIDTH) == 640; }));
    // The arrows arrive as special keys and the letters as characters, so both callbacks are
    // covered. XK_Left and XK_d expect the same camera.
    const std::vector<std::pair<KeySym, Camera> > cases = {
        {XK_Left, {-0.015 + cmn2PI, 0.785, 1.5}},
        {XK_d, {-0.015 + cmn2PI, 0.785, 1.5}},
        {XK_Up, {0.0, 0.785 + 0.005, 1.5}},
        {XK_x, {0.0, 0.785, 1.5 * 1.02}},
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(XKeysymToString(c.first));
        window->SetCamera(0.0, 0.785, 1.5);
        kelPressKey(xWindow, c.first);
        // The camera was just set to exactly these values, so a difference in any of the three
        // shows that the key has arrived. A key that is lost or ignored makes the wait fail.
        EXPECT_TRUE(kelProcessEventsUntil([&] {
            return (window->Azimuth() != 0.0) || (window->Elevation() != 0.785) || (window->Distance() != 1.5);
        }));
        EXPECT_EQ(c.second.azimuth, window->Azimuth());
        EXPECT_EQ(c.second.elevation, window->Elevation());
        EXPECT_EQ(c.second.distance, window->Distance());
    }
}

TEST(osaGLUTWorldWindow, EyePositionCirclesTheOrigin)
{
    struct EyeCase {
        Camera camera;
        std::array<double, 3> eye;
    };
    // The expected eye is distance * (cos(elevation) cos(azimuth), cos(elevation) sin(azimuth),
    // sin(elevation)). For azimuth pi, elevation pi / 4 and distance 2 this gives x = -2 * 0.7071
    // = -1.4142, y = 0 and z = 1.4142.
    const std::vector<EyeCase> cases = {
        {{0.0, 0.0, 2.0}, {2.0, 0.0, 0.0}},
        {{cmnPI_2, 0.0, 1.0}, {0.0, 1.0, 0.0}},
        {{cmnPI, cmnPI_4, 2.0}, {-1.4142135623730951, 0.0, 1.4142135623730951}},
        {{0.0, cmnPI_2, 1.5}, {0.0, 0.0, 1.5}},
        {{3 * cmnPI_2, -cmnPI_4, 1.0}, {0.0, -0.7071067811865476, -0.7071067811865476}},
    };
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    for (const EyeCase & c : cases) {
        window->SetCamera(c.camera.azimuth, c.camera.elevation, c.camera.distance);
        const vctFixedSizeVector<double, 3> eye = window->EyePosition();
        for (std::size_t k = 0; k < 3; ++k) {
            // The zeros are not exact: the cosine of the double nearest pi / 2 is about 6e-17, so
            // a small tolerance is needed.
            EXPECT_NEAR(c.eye[k], eye[k], 1e-15) << "azimuth " << c.camera.azimuth << ", element " << k;
        }
    }
}

// The destructor clears the current window only when it is that window; without a window,
// geometries are not registered.
TEST(osaGLUTWorldWindow, DestructorClearsTheCurrentWindow)
{
    std::unique_ptr<osaGLUTWorldWindow> first = kelOpenWindow();
    std::unique_ptr<osaGLUTWorldWindow> second = kelOpenWindow();
    EXPECT_EQ(second.get(), osaGLUTWorldWindow::CurrentWindow());
    // The older window goes first, while the newer one is current: its destructor has to leave the
    // pointer to the second window alone.
    first.reset();
    EXPECT_EQ(second.get(), osaGLUTWorldWindow::CurrentWindow());
    second.reset();
    EXPECT_EQ(nullptr, osaGLUTWorldWindow::CurrentWindow());

    osaMeshTriangular mesh;
    // With no current window these calls must simply return. Only AddMeshFile has a result to
    // check, and it gives null rather than a mesh nobody holds.
    osaGLUTWorldWindow::AddGeometry(&mesh);
    osaGLUTWorldWindow::RemoveGeometry(&mesh);
    EXPECT_EQ(nullptr, osaGLUTWorldWindow::AddMeshFile(kelPedestalFile()));
}

TEST(osaGLUTWorldWindow, GeometriesAreAddedAndRemoved)
{
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    osaMeshTriangular mesh;
    // A null geometry is ignored and does not count.
    osaGLUTWorldWindow::AddGeometry(nullptr);
    EXPECT_EQ(0u, window->GeometryCount());
    osaGLUTWorldWindow::AddGeometry(&mesh);
    EXPECT_EQ(1u, window->GeometryCount());
    osaMeshTriangular * pedestal = osaGLUTWorldWindow::AddMeshFile(kelPedestalFile());
    ASSERT_NE(nullptr, pedestal);
    EXPECT_GT(pedestal->TriangleCount(), 0u);
    EXPECT_EQ(2u, window->GeometryCount());
    {
        // A file that can not be read still gives a mesh, empty.
        cmnLogCapture log;
        osaMeshTriangular * missing = osaGLUTWorldWindow::AddMeshFile(robTestFolder::Path() + "/missing.obj");
        ASSERT_NE(nullptr, missing);
        EXPECT_EQ(0u, missing->VertexCount());
        EXPECT_EQ(3u, window->GeometryCount());
    }
    // The mesh is declared after the window and so is destroyed before it; it is taken out while
    // it still exists. Of the three geometries, the two made by AddMeshFile remain.
    osaGLUTWorldWindow::RemoveGeometry(&mesh);
    EXPECT_EQ(2u, window->GeometryCount());
}

// A mesh draws at its frame and leaves the OpenGL matrix as it was, without the matrix stack.
TEST(osaGLUTWorldWindow, DrawingAMeshRestoresTheMatrix)
{
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A view other than the identity is needed: if drawing ended by loading the identity, a test
    // starting from the identity would not notice.
    gluLookAt(1.0, 0.5, 1.2, 0.0, 0.0, 0.3, 0.0, 0.0, 1.0);
    GLdouble before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    GLint depthBefore = 0, depthAfter = 0;
    // The stack depth is compared as well as the matrix, so a push left without its pop would
    // show.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

    osaMeshTriangular mesh;
    ASSERT_EQ(0, mesh.Load(kelPedestalFile(), false));
    // The frame both rotates and translates, so each part has to be undone for the matrix to come
    // back.
    mesh.SetTransform(vctFrame4x4<double>(vctMatrixRotation3<double>(0.0, -1.0, 0.0,
                                                                     0.0, 0.0, -1.0,
                                                                     1.0, 0.0, 0.0),
                                          vctFixedSizeVector<double, 3>(0.3, -0.2, 0.1)));
    mesh.Draw();
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthBefore, depthAfter);
    for (int k = 0; k < 16; ++k) {
        // The tolerance leaves room for the rounding of applying a frame and undoing it.
        EXPECT_NEAR(before[k], after[k], 1e-6) << "element " << k;
    }

    // The frame is multiplied in column by column, with its last row taken as (0, 0, 0, 1).
    glLoadIdentity();
    // The constructor takes the elements row by row. The nines in the last row would show up in
    // the result if that row were used.
    const vctFrame4x4<double> frame(vctFixedSizeMatrix<double, 4, 4>(0.0, 0.0, 1.0, 4.0,
                                                                     1.0, 0.0, 0.0, 5.0,
                                                                     0.0, 1.0, 0.0, 6.0,
                                                                     9.0, 9.0, 9.0, 9.0));
    osaGeometry::ApplyTransform(frame);
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    // OpenGL returns the matrix column by column: the first four values are the first column (0,
    // 1, 0) with a 0 below, and the last four are the translation (4, 5, 6) with a 1. Small
    // integers are exact in floating point, so no tolerance is needed.
    const GLdouble expected[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 4, 5, 6, 1};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(expected[k], after[k]) << "element " << k;
    }
}

namespace {
// What ended the main loop: the way out under test, or the bound on the wait.
bool WayOutTaken = false;
bool WaitBoundReached = false;
// The X window the ways out act on. It is a global, like the two flags, because GLUT timer
// callbacks are plain function pointers and can not capture anything.
Window LoopWindow = 0;

// The function has the signature of a GLUT timer callback, so it can be handed to glutTimerFunc as
// it is.
struct WayOut {
    const char * name;
    void (*take)(int);
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the structure.
void PrintTo(const WayOut & wayOut, std::ostream * stream)
{
    *stream << wayOut.name;
}

class osaGLUTWorldWindowMainLoop : public ::testing::TestWithParam<WayOut> {
};
}

// Escape, from a timer or typed, and closing the window make MainLoop return while the process
// goes on; GLUT is then shut down for good.  One way out per process.
TEST_P(osaGLUTWorldWindowMainLoop, WayOutReturnsFromTheMainLoop)
{
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    LoopWindow = kelCurrentXWindow();
    // Both timers are set before MainLoop, which does not return until something ends it. The way
    // out is taken after 200 ms, from inside the running loop.
    glutTimerFunc(200, GetParam().take, 0);
    // If the way out does not work, this ends the loop after 20 seconds, so the test fails instead
    // of hanging.
    glutTimerFunc(20000, [](int) {
        WaitBoundReached = true;
        glutLeaveMainLoop();
    }, 0);
    osaGLUTWorldWindow::MainLoop();
    // Shows that the loop did not return by itself before the way out was tried.
    EXPECT_TRUE(WayOutTaken);
    EXPECT_FALSE(WaitBoundReached);
    EXPECT_EQ(0, glutGet(GLUT_INIT_STATE));

    // The key handler and the destructor find GLUT shut down and leave it alone; no other window
    // opens, and there is no loop to run.
    window->HandleKey('x', 0, 0);
    // The camera still moves after the shutdown.
    EXPECT_EQ(1.5 * 1.02, window->Distance());
    window.reset();
    cmnLogCapture log;
    window = kelOpenWindow();
    EXPECT_EQ(0, glutGet(GLUT_INIT_STATE));
    EXPECT_NE(std::string::npos, log.Text().find("osaGLUTWorldWindow: the main loop has ended and GLUT is shut down"))
        << log.Text();
    osaGLUTWorldWindow::MainLoop();
    EXPECT_NE(std::string::npos, log.Text().find("osaGLUTWorldWindow::MainLoop: no window to run")) << log.Text();
}

// The last argument makes each name the suffix of its test, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(WaysOut, osaGLUTWorldWindowMainLoop,
    ::testing::Values(
        WayOut{"EscapeHandledFromATimer",
               [](int) {
                   WayOutTaken = true;
                   // 27 is the character code of Escape. The handler is called directly, without a
                   // keyboard event.
                   osaGLUTWorldWindow::CurrentWindow()->HandleKey(27, 0, 0);
               }},
        WayOut{"EscapeTypedInTheWindow",
               [](int) {
                   WayOutTaken = true;
                   // The same key sent through the X server, so it passes through the window's
                   // keyboard callback first.
                   kelPressKey(LoopWindow, XK_Escape);
               }},
        WayOut{"ReturnRequestedByAnotherThread",
               [](int) {
                   WayOutTaken = true;
                   // The thread is joined inside the callback, so the request is complete before
                   // the loop gets control back and has to notice it.
                   std::thread([] { osaGLUTWorldWindow::RequestMainLoopReturn(); }).join();
               }},
        WayOut{"WindowClosed",
               [](int) {
                   WayOutTaken = true;
                   kelCloseWindow(LoopWindow);
               }}),
    [](const ::testing::TestParamInfo<WayOut> & info) { return std::string(info.param.name); });

// No window is opened here, so MainLoop has to log and return at once instead of waiting for
// events.
TEST(osaGLUTWorldWindow, MainLoopWithoutAWindowReturns)
{
    cmnLogCapture log;
    osaGLUTWorldWindow::MainLoop();
    EXPECT_NE(std::string::npos, log.Text().find("osaGLUTWorldWindow::MainLoop: no window to run")) << log.Text();
}
