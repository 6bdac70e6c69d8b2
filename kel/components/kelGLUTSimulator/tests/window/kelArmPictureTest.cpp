// Pictures of the arm in the world window: the arm is drawn where its model says, at every pose.
#include <osaGLUTManipulator.h>
#include <osaGLUTWorldWindow.h>

#include "kelSimulatorTestHelpers.h"
#include "kelWindowTestHelpers.h"

#include <GL/glu.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

namespace {
const int Width = osaGLUTWorldWindow::DefaultWidth;
const int Height = osaGLUTWorldWindow::DefaultHeight;

struct Picture {
    std::vector<unsigned char> rgb;  // bottom row first, as OpenGL reads it
    double endX, endY;              // where the end of the arm is projected, in pixels

    bool Differs(const Picture & other, int x, int y) const {
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * Width + x);
        return (rgb[at] != other.rgb[at]) || (rgb[at + 1] != other.rgb[at + 1]) || (rgb[at + 2] != other.rgb[at + 2]);
    }
};

// Draws the scene into the back buffer and reads it there: the front buffer reads black under a
// software OpenGL.  Also projects the point of the world with the matrices the scene was drawn
// with.
Picture TakePicture(osaGLUTWorldWindow & window, const vctFixedSizeVector<double, 3> & point)
{
    window.DrawScene();
    glFinish();
    Picture picture;
    picture.rgb.resize(3 * Width * Height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    GLdouble modelView[16], projection[16], z;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(GL_TRUE, gluProject(point[0], point[1], point[2], modelView, projection, viewport,
                                  &picture.endX, &picture.endY, &z));
    return picture;
}

// For a person to look at: a binary PPM in the test's working folder.
void Save(const Picture & picture, const std::string & name)
{
    std::ofstream file(name.c_str(), std::ios::binary);
    file << "P6\n" << Width << " " << Height << "\n255\n";
    for (int row = Height - 1; row >= 0; --row) {
        file.write(reinterpret_cast<const char *>(&picture.rgb[3 * static_cast<std::size_t>(row) * Width]), 3 * Width);
    }
}
}

// The arm at the console's two poses: the pictures differ, and they differ where the end of the
// arm is projected in each.  Taking the arm away takes its meshes out of the window.
TEST(kelArmPicture, TwoPosesDifferAtTheEndOfTheArm)
{
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    ASSERT_TRUE(kelProcessEventsUntil([] { return glutGet(GLUT_WINDOW_WIDTH) == Width; }));
    std::unique_ptr<osaGLUTManipulator> arm(new osaGLUTManipulator(
        kelLinkMeshFiles(), kelArmBaseFrame(), kelRobotFile(), kelConsolePose(0), kelPedestalFile()));
    EXPECT_EQ(6u, window->GeometryCount());

    Picture pictures[2];
    for (int pose = 0; pose < 2; ++pose) {
        const vctDynamicVector<double> q = kelConsolePose(pose);
        ASSERT_TRUE(arm->SetPositions(q));
        const vctFrame4x4<double> end = arm->ForwardKinematics(q, -1);
        pictures[pose] = TakePicture(*window, vctFixedSizeVector<double, 3>(end.Translation()));
        Save(pictures[pose], "kelArmPicture-pose" + std::to_string(pose + 1) + ".ppm");
        EXPECT_GE(pictures[pose].endX, 0.0) << "pose " << pose;
        EXPECT_LT(pictures[pose].endX, Width) << "pose " << pose;
        EXPECT_GE(pictures[pose].endY, 0.0) << "pose " << pose;
        EXPECT_LT(pictures[pose].endY, Height) << "pose " << pose;
    }
    window->Display();

    std::size_t differing = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            differing += pictures[0].Differs(pictures[1], x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 0u);
    // The tool point is the tip of the last mesh: pixels next to its projection show the tool in
    // one picture and something else in the other.
    const int radius = 4;
    for (int pose = 0; pose < 2; ++pose) {
        const int endX = static_cast<int>(std::lround(pictures[pose].endX));
        const int endY = static_cast<int>(std::lround(pictures[pose].endY));
        std::size_t near = 0;
        for (int y = std::max(0, endY - radius); y <= std::min(Height - 1, endY + radius); ++y) {
            for (int x = std::max(0, endX - radius); x <= std::min(Width - 1, endX + radius); ++x) {
                near += pictures[0].Differs(pictures[1], x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(near, 0u) << "pose " << pose << ": no differing pixel near (" << endX << ", " << endY << ")";
    }

    arm.reset();
    EXPECT_EQ(0u, window->GeometryCount());
}

// Another thread moves the arm back and forth between two poses while the window draws: every
// picture shows one pose whole, never links of both.
TEST(kelArmPicture, APictureNeverMixesTwoPoses)
{
    std::unique_ptr<osaGLUTWorldWindow> window = kelOpenWindow();
    ASSERT_TRUE(kelProcessEventsUntil([] { return glutGet(GLUT_WINDOW_WIDTH) == Width; }));
    osaGLUTManipulator arm(kelLinkMeshFiles(), kelArmBaseFrame(), kelRobotFile(), kelConsolePose(0));
    const vctFixedSizeVector<double, 3> origin(0.0);
    Picture poses[2];
    for (int pose = 0; pose < 2; ++pose) {
        ASSERT_TRUE(arm.SetPositions(kelConsolePose(pose)));
        poses[pose] = TakePicture(*window, origin);
    }
    ASSERT_NE(poses[0].rgb, poses[1].rgb);

    std::atomic<bool> drawing(true);
    std::atomic<int> moves(0);
    std::thread mover([&] {
        const vctDynamicVector<double> q[2] = {kelConsolePose(0), kelConsolePose(1)};
        for (int move = 0; drawing && (move < 10000000); ++move) {
            arm.SetPositions(q[move % 2]);
            ++moves;
        }
    });
    int seen[2] = {0, 0};
    for (int frame = 0; frame < 40; ++frame) {
        const Picture picture = TakePicture(*window, origin);
        const bool first = (picture.rgb == poses[0].rgb);
        const bool second = (picture.rgb == poses[1].rgb);
        EXPECT_TRUE(first || second) << "frame " << frame << " shows neither pose whole";
        seen[0] += first ? 1 : 0;
        seen[1] += second ? 1 : 0;
    }
    drawing = false;
    mover.join();
    EXPECT_GT(moves.load(), 0);
    RecordProperty("frames of the first pose", seen[0]);
    RecordProperty("frames of the second pose", seen[1]);
}
