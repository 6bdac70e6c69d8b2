// The tracker stand-in through its calls, as its users make them.
#include <MTC.h>

#include "mtcTestHelpers.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Made before main runs, as the console component makes its handles.
const mtcHandle StaticTransform = Xform3D_New();
// Both static handles are shared by all tests of this program, so the transform keeps the last
// pose written to it and the collection its last contents from one test to the next.
const mtcHandle StaticCollection = Collection_New();

// Identified starts at -1, which is neither of the script's flags, so a call that answers mtcOK
// without writing the flag is still noticed.
struct Measurement {
    int Identified = -1;
    std::array<double, 3> Shift{{0.0, 0.0, 0.0}};
    std::array<double, 3> Angles{{0.0, 0.0, 0.0}};
    std::string Name;
};

// GoogleTest builds a new fixture object for each test, so Camera and Attached start at 0 again,
// while the library's camera, templates and frames live on in the process. That is why the tests
// that measure begin with an attach of their own.
class MTCTest: public ::testing::Test
{
protected:
    // A fresh attach with the script of the lines (none for an empty text) and n templates.
    void Attach(const std::string & scriptLines, int templates = 1) {
        // A second Attach in the same test gets a new script file and home folder. Reusing the
        // first home would leave its marker files there to be counted: 3 templates, then 1, would
        // still give 3.
        const std::string suffix = std::to_string(++Attached);
        // The variable is set only until Attach returns, which is enough because the script is
        // read during the attach. An empty text passes null, which unsets the variable and so also
        // hides an MTC_SCRIPT set outside the test. The temporary path string lives until the
        // constructor has copied it into the environment.
        mtcScopedEnvironment script("MTC_SCRIPT",
                                    scriptLines.empty() ? nullptr : mtcWriteScript(scriptLines, suffix).c_str());
        const std::string home = mtcMakeTrackerHome(templates, suffix);
        // A failed ASSERT returns from Attach only, not from the test that called it, and it
        // compiles here because Attach returns void.
        ASSERT_EQ(mtcOK, Cameras_AttachAvailableCameras((home + "/CalibrationFiles").c_str())) << MTLastErrorString();
        ASSERT_EQ(mtcOK, Markers_LoadTemplates((home + "/Markers").c_str())) << MTLastErrorString();
        ASSERT_EQ(mtcOK, Cameras_ItemGet(0, &Camera));
    }

    // One frame through every call of a measurement, as the console component makes it.
    Measurement Measure(void) {
        Measurement result;
        // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        // The order is fixed: processing needs a grabbed frame, and the collection can be filled
        // only from a processed one.
        EXPECT_EQ(mtcOK, Cameras_GrabFrame(0));
        EXPECT_EQ(mtcOK, Markers_ProcessFrame(0));
        EXPECT_EQ(mtcOK, Markers_IdentifiedMarkersGet(0, StaticCollection));
        // The moved template's marker is in the collection even when the frame's flag is 0, so one
        // item is right for both kinds of frame. With no template loaded this check fails, so such
        // a test has to make the calls itself.
        EXPECT_EQ(1, Collection_Count(StaticCollection));
        const int marker = Collection_Int(StaticCollection, 1);
        EXPECT_EQ(mtcOK, Marker_Marker2CameraXfGet(marker, Camera, StaticTransform, &result.Identified));
        char name[400];
        EXPECT_EQ(mtcOK, Marker_NameGet(marker, name, 400, 0));
        result.Name = name;
        // The pose is read whatever the flag says; for a frame with flag 0 it is the one left by
        // an earlier frame, which the script test relies on.
        EXPECT_EQ(mtcOK, Xform3D_ShiftGet(StaticTransform, result.Shift.data()));
        EXPECT_EQ(mtcOK, Xform3D_RotAnglesDegsGet(StaticTransform, &result.Angles[0], &result.Angles[1], &result.Angles[2]));
        int hazard = -1;
        EXPECT_EQ(mtcOK, Xform3D_HazardCodeGet(StaticTransform, &hazard));
        EXPECT_EQ(0, hazard);
        return result;
    }

    mtcHandle Camera = 0;
    int Attached = 0;
};

}

TEST_F(MTCTest, HandlesMadeBeforeMainAreDistinctAndUsable)
{
    EXPECT_NE(0, StaticTransform);
    EXPECT_NE(0, StaticCollection);
    EXPECT_NE(StaticTransform, StaticCollection);
    EXPECT_EQ(0, Collection_Count(StaticCollection));
    std::array<double, 3> shift{{-1.0, -1.0, -1.0}};
    EXPECT_EQ(mtcOK, Xform3D_ShiftGet(StaticTransform, shift.data()));
    // a handle of one kind is never taken for another
    EXPECT_EQ(mtcInvalidHandle, Xform3D_ShiftGet(StaticCollection, shift.data()));
    EXPECT_EQ("Xform3D_ShiftGet: not a transform", std::string(MTLastErrorString()));
    // A count has no error code to answer, so a handle of the wrong kind gives 0, the same as an
    // empty collection.
    EXPECT_EQ(0, Collection_Count(StaticTransform));
}

TEST_F(MTCTest, OneCameraWithAFixedSerialNumberUntilDetached)
{
    Attach("");
    EXPECT_EQ(1, Cameras_Count());
    EXPECT_NE(0, Camera);
    int serial = 0;
    EXPECT_EQ(mtcOK, Camera_SerialNumberGet(Camera, &serial));
    EXPECT_EQ(mtcStandInSerialNumber, serial);
    mtcHandle other = 0;
    EXPECT_EQ(mtcNoCamera, Cameras_ItemGet(1, &other));
    EXPECT_EQ("Cameras_ItemGet: no camera at index 1", std::string(MTLastErrorString()));
    EXPECT_EQ(0, other);

    // Camera keeps its old number after the detach. Asking by index or with camera 0 then gives
    // mtcNoCamera, while the stale handle itself gives mtcInvalidHandle.
    EXPECT_EQ(mtcOK, Cameras_Detach());
    EXPECT_EQ(0, Cameras_Count());
    EXPECT_EQ(mtcNoCamera, Cameras_ItemGet(0, &other));
    EXPECT_EQ(mtcInvalidHandle, Camera_SerialNumberGet(Camera, &serial));
    EXPECT_EQ(mtcNoCamera, Cameras_GrabFrame(0));
    EXPECT_EQ("Cameras_GrabFrame: no attached camera", std::string(MTLastErrorString()));
}

// The template count is the number of regular files of the markers folder; a folder that can not
// be read is an error naming it, and the templates loaded before stay.
TEST_F(MTCTest, TemplatesAreTheFilesOfTheMarkersFolder)
{
    // Each load replaces the templates of the one before: the last round must give 4, not 0 + 1 +
    // 4 = 5.
    for (int templates : {0, 1, 4}) {
        const std::string home = mtcMakeTrackerHome(templates, std::to_string(templates));
        std::filesystem::create_directories(home + "/Markers/not-a-template");
        ASSERT_EQ(mtcOK, Markers_LoadTemplates((home + "/Markers").c_str()));
        EXPECT_EQ(templates, Markers_TemplatesCount());
    }
    const std::string missing = mtcTestPath(".missing");
    EXPECT_EQ(mtcBadFolder, Markers_LoadTemplates(missing.c_str()));
    // Finding the text at position 0 means the message starts with it; the system's own reason
    // follows and is left open.
    EXPECT_EQ(0u, std::string(MTLastErrorString()).find("cannot read the markers folder \"" + missing + "\": "))
        << MTLastErrorString();
    EXPECT_EQ(4, Markers_TemplatesCount());
    EXPECT_EQ(mtcBadFolder, Markers_LoadTemplates(""));
    EXPECT_EQ(4, Markers_TemplatesCount());
}

// Frames follow the script line by line, the last line repeats; a frame whose marker is not
// identified leaves the transform as it was.
TEST_F(MTCTest, FramesFollowTheScriptAndTheLastLineRepeats)
{
    Attach("# identified, shift, angles\n"
           "1 10.5 -20 30 1 2 3\n"
           "\n"
           "0 99 99 99 9 9 9\n"
           "1 -4 5 -600.25 -90 45 180\n", 3);
    // The second frame has flag 0, so its 99s and 9s are dropped and the first pose stays. The
    // fourth has no line of its own and repeats the third. Three templates are loaded, but only
    // marker0, the first by name, is moved.
    const std::vector<Measurement> expected = {
        {1, {{10.5, -20, 30}}, {{1, 2, 3}}, "marker0"},
        {0, {{10.5, -20, 30}}, {{1, 2, 3}}, "marker0"},
        {1, {{-4, 5, -600.25}}, {{-90, 45, 180}}, "marker0"},
        {1, {{-4, 5, -600.25}}, {{-90, 45, 180}}, "marker0"},
    };
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Measurement measured = Measure();
        EXPECT_EQ(expected[frame].Identified, measured.Identified);
        // The arrays are compared exactly, with no tolerance, so the transform must give back the
        // very numbers of the script. Values such as 10.5 and -600.25 have an exact binary form.
        EXPECT_EQ(expected[frame].Shift, measured.Shift);
        EXPECT_EQ(expected[frame].Angles, measured.Angles);
        EXPECT_EQ(expected[frame].Name, measured.Name);
    }
    // a new attach starts the script again
    Attach("1 1 2 3 0 0 0\n1 7 8 9 0 0 0\n");
    // The earlier script had already reached its repeated last line, so a position kept across the
    // attach would give 7 8 9 here.
    EXPECT_EQ((std::array<double, 3>{{1, 2, 3}}), Measure().Shift);
}

TEST_F(MTCTest, WithoutScriptOrTemplatesNoMarkerIsSeen)
{
    Attach("");
    const Measurement measured = Measure();
    EXPECT_EQ(0, measured.Identified);

    Attach("1 1 2 3 4 5 6\n", 0);
    ASSERT_EQ(mtcOK, Cameras_GrabFrame(0));
    ASSERT_EQ(mtcOK, Markers_ProcessFrame(0));
    ASSERT_EQ(mtcOK, Markers_IdentifiedMarkersGet(0, StaticCollection));
    // Measure left one marker in this collection, so 0 shows that filling it replaces the old
    // contents even when there is nothing to put in.
    EXPECT_EQ(0, Collection_Count(StaticCollection));
    EXPECT_EQ(0, Collection_Int(StaticCollection, 1));
    EXPECT_EQ("Collection_Int: no item 1", std::string(MTLastErrorString()));
}

// A script line that is not seven numbers with a 0 or 1 first makes the attach fail, naming the
// file and the line; no camera is attached.
TEST_F(MTCTest, MalformedScriptLineFailsTheAttach)
{
    // In turn: six numbers, eight numbers, a flag of 2, a letter among the numbers, and a flag
    // that is not whole.
    const std::vector<std::string> lines = {"1 1 2 3 4 5", "1 1 2 3 4 5 6 7", "2 1 2 3 4 5 6", "1 a 2 3 4 5 6",
                                            "0.5 1 2 3 4 5 6"};
    for (std::size_t index = 0; index < lines.size(); ++index) {
        SCOPED_TRACE(lines[index]);
        // Without this, a camera from an earlier attach could still be counted below. From the
        // second round on nothing is attached, and detaching must still answer mtcOK.
        ASSERT_EQ(mtcOK, Cameras_Detach());
        // The bad line is the second frame but the third line of the file, as blank lines count in
        // the message. The attach must read the whole script, since no frame is ever grabbed here.
        const std::string script = mtcWriteScript("1 0 0 0 0 0 0\n\n" + lines[index] + "\n", std::to_string(index));
        mtcScopedEnvironment environment("MTC_SCRIPT", script);
        EXPECT_EQ(mtcBadScript, Cameras_AttachAvailableCameras(""));
        EXPECT_EQ("marker script \"" + script + "\", line 3: expected seven numbers: identified (0 or 1), "
                  "shift x y z, angles x y z", std::string(MTLastErrorString()));
        EXPECT_EQ(0, Cameras_Count());
    }
    mtcScopedEnvironment environment("MTC_SCRIPT", mtcTestPath(".missing"));
    EXPECT_EQ(mtcBadScript, Cameras_AttachAvailableCameras(""));
    EXPECT_EQ("cannot read the marker script \"" + mtcTestPath(".missing") + "\"", std::string(MTLastErrorString()));
}

TEST_F(MTCTest, CallsOutOfOrderOrWithBadHandlesFail)
{
    Attach("1 1 2 3 4 5 6\n");
    // The new attach must also forget a frame grabbed in an earlier test, or this call would
    // succeed.
    EXPECT_EQ(mtcNoFrame, Markers_ProcessFrame(0));
    EXPECT_EQ("Markers_ProcessFrame: no frame grabbed", std::string(MTLastErrorString()));
    ASSERT_EQ(mtcOK, Cameras_GrabFrame(Camera));
    // A frame that is grabbed but not yet processed gives the same code as no frame at all.
    EXPECT_EQ(mtcNoFrame, Markers_IdentifiedMarkersGet(0, StaticCollection));
    ASSERT_EQ(mtcOK, Markers_ProcessFrame(Camera));
    EXPECT_EQ(mtcInvalidHandle, Markers_IdentifiedMarkersGet(0, StaticTransform));
    EXPECT_EQ(mtcNoCamera, Markers_IdentifiedMarkersGet(Camera + 1000, StaticCollection));
    ASSERT_EQ(mtcOK, Markers_IdentifiedMarkersGet(Camera, StaticCollection));
    const int marker = Collection_Int(StaticCollection, 1);
    int identified = -1;
    EXPECT_EQ(mtcInvalidHandle, Marker_Marker2CameraXfGet(StaticTransform, Camera, StaticTransform, &identified));
    EXPECT_EQ(mtcInvalidHandle, Marker_Marker2CameraXfGet(marker, Camera, StaticCollection, &identified));
    EXPECT_EQ(mtcBadArgument, Marker_Marker2CameraXfGet(marker, Camera, StaticTransform, nullptr));
    // Still -1, so the refused calls above wrote no flag.
    EXPECT_EQ(-1, identified);

    // a name is cut to the buffer, its full length reported
    char name[4] = {'x', 'x', 'x', 'x'};
    int length = 0;
    // With size 4 there is room for three characters and the zero, so "marker0" becomes "mar"
    // while the length still says 7.
    EXPECT_EQ(mtcOK, Marker_NameGet(marker, name, 4, &length));
    EXPECT_EQ("mar", std::string(name));
    EXPECT_EQ(7, length);
    // Size 0 leaves no room even for the ending zero, so it is refused.
    EXPECT_EQ(mtcBadArgument, Marker_NameGet(marker, name, 0, &length));
}

// MTC_FAIL makes the named call fail with the stand-in's text, leaving everything as it was; the
// calls that answer a count or a handle answer 0.
TEST_F(MTCTest, ForcedFailureOfTheNamedCall)
{
    Attach("1 1 2 3 4 5 6\n", 2);
    // This folder holds 5 templates against the 2 already loaded, so a load that went through
    // despite MTC_FAIL would change the count checked below.
    const std::string markers = mtcMakeTrackerHome(5, "five") + "/Markers";
    struct Case {
        const char * Function;
        std::function<int(void)> Call;
        // What the forced call must answer: the error code, or 0 for a count or a new handle.
        int Failure;
    };
    int serial = 0;
    mtcHandle camera = 0;
    const std::vector<Case> cases = {
        {"Markers_LoadTemplates", [&] { return Markers_LoadTemplates(markers.c_str()); }, mtcStandInFailure},
        {"Cameras_AttachAvailableCameras", [] { return Cameras_AttachAvailableCameras(""); }, mtcStandInFailure},
        {"Cameras_ItemGet", [&] { return Cameras_ItemGet(0, &camera); }, mtcStandInFailure},
        {"Camera_SerialNumberGet", [&] { return Camera_SerialNumberGet(Camera, &serial); }, mtcStandInFailure},
        {"Cameras_GrabFrame", [] { return Cameras_GrabFrame(0); }, mtcStandInFailure},
        {"Cameras_Count", [] { return Cameras_Count(); }, 0},
        {"Markers_TemplatesCount", [] { return Markers_TemplatesCount(); }, 0},
        {"Xform3D_New", [] { return Xform3D_New(); }, 0},
        {"Cameras_Detach", [] { return Cameras_Detach(); }, mtcStandInFailure},
    };
    for (const Case & failing : cases) {
        SCOPED_TRACE(failing.Function);
        {
            // The inner scope ends the setting before the checks after it, because Cameras_Count
            // and Markers_TemplatesCount are themselves among the cases and would answer 0 instead
            // of 1 and 2.
            mtcScopedEnvironment environment("MTC_FAIL", failing.Function);
            EXPECT_EQ(failing.Failure, failing.Call());
            EXPECT_EQ(std::string("stand-in failure: ") + failing.Function, MTLastErrorString());
            // another call is not touched
            int hazard = -1;
            EXPECT_EQ(mtcOK, Xform3D_HazardCodeGet(StaticTransform, &hazard));
        }
        EXPECT_EQ(2, Markers_TemplatesCount());
        EXPECT_EQ(1, Cameras_Count());
        EXPECT_EQ(0, serial);
        EXPECT_EQ(0, camera);
    }
    // The script given to Attach is still in use after all the forced failures. Its MTC_SCRIPT
    // setting is long undone, so an attach that had slipped through would have lost it.
    EXPECT_EQ(1, Measure().Identified);
}

// The tracker home and script the demo runs with: one template, and a script the stand-in reads.
TEST_F(MTCTest, ShippedDemoFilesAreUsable)
{
    // The macro must be a string literal, as it is joined to the text next to it at compile time.
    mtcScopedEnvironment script("MTC_SCRIPT", MTC_DEMO_TRACKER_HOME "/probe.script");
    ASSERT_EQ(mtcOK, Cameras_AttachAvailableCameras(MTC_DEMO_TRACKER_HOME "/CalibrationFiles")) << MTLastErrorString();
    ASSERT_EQ(mtcOK, Markers_LoadTemplates(MTC_DEMO_TRACKER_HOME "/Markers")) << MTLastErrorString();
    EXPECT_EQ(1, Markers_TemplatesCount());
    // This test does not go through Attach, so it fills Camera itself; Measure passes it on when
    // it asks for the pose.
    ASSERT_EQ(mtcOK, Cameras_ItemGet(0, &Camera));
    const Measurement first = Measure();
    EXPECT_EQ(1, first.Identified);
    EXPECT_EQ("Probe", first.Name);
}
