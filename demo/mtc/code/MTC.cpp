/*
 * Answers a C interface for camera marker tracking with poses read from a text script. One shared
 * Library holds the state, and every exported function locks it for the length of the call. The
 * order of use is to attach the camera, load the templates, then grab and process a frame before
 * asking for its markers and their poses. Poses travel from the script into the current frame,
 * from there into a transform the caller created, and out through the transform's getters.
 * Failures come back as a code or as 0, with the text kept for MTLastErrorString.
 */
#include <MTC.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One script line, and also the current frame. The defaults describe a frame in which nothing was
// identified, which is what a grab yields without a script.
struct Pose {
    bool Identified = false;
    std::array<double, 3> Shift{{0.0, 0.0, 0.0}};
    std::array<double, 3> Angles{{0.0, 0.0, 0.0}};
};

struct Transform {
    std::array<double, 3> Shift{{0.0, 0.0, 0.0}};
    std::array<double, 3> Angles{{0.0, 0.0, 0.0}};
};

// Everything the calls share, behind one lock. Handles of every kind come from one counter, so
// that a handle of one kind is never taken for another.
class Library {
public:
    // Not recursive: a thread that holds it must not enter another exported function, or it would
    // block on itself.
    std::mutex Mutex;
    // Success does not reset this text, so it is meaningful only right after a call that reported
    // a failure.
    std::string LastError = "no error";

    // Counts up before returning, so the first handle is 1 and 0 stays free to mean "no camera" or
    // a failed creation.
    mtcHandle NewHandle(void) {
        return ++LastHandle;
    }

    // Entries are only ever added to these two maps, so transform and collection handles outlive a
    // detach and a reload of the templates.
    std::map<mtcHandle, Transform> Transforms;
    std::map<mtcHandle, std::vector<mtcHandle> > Collections;

    mtcHandle Camera = 0;
    std::vector<Pose> Script;
    std::size_t FramesGrabbed = 0;
    bool FrameGrabbed = false;
    bool FrameProcessed = false;
    Pose Frame;

    // Loaded templates, by name; the handle of each is its marker.
    std::vector<std::pair<mtcHandle, std::string> > Templates;

    // Stores the reason and hands the code back, so that a caller can record and return in one
    // statement. The lock must already be held, as for the other members here.
    int Fail(int code, const std::string & text) {
        LastError = text;
        return code;
    }

    // The pointer goes into Templates and is good only while the lock is held, since a reload
    // replaces the entries. Null means that the handle belongs to no loaded template.
    const std::string * MarkerName(mtcHandle marker) const {
        for (const auto & entry : Templates) {
            if (entry.first == marker) {
                return &entry.second;
            }
        }
        return nullptr;
    }

    // 0 stands for the attached camera.
    bool IsCamera(mtcHandle camera) const {
        // The first test matters for handle 0: after a detach Camera is 0 too, and without it 0
        // would match.
        return (Camera != 0) && ((camera == 0) || (camera == Camera));
    }

private:
    mtcHandle LastHandle = 0;
};

// Never destroyed: a thread may still call in while the process ends.
Library & TheLibrary(void)
{
    static Library * library = new Library;
    return *library;
}

// The lock and the forced failure of MTC_FAIL, taken at the start of every call.
class Call {
public:
    explicit Call(const char * function):
        Lock(TheLibrary().Mutex)
    {
        // Read again at each call, so a failure can be switched on and off while the process runs.
        // The whole name must match: MTC_FAIL=Cameras_GrabFrame fails that function and no other.
        const char * failing = std::getenv("MTC_FAIL");
        Failing = (failing != nullptr) && (std::strcmp(failing, function) == 0);
        if (Failing) {
            TheLibrary().LastError = std::string("stand-in failure: ") + function;
        }
    }
    bool Failing;
    Library & L = TheLibrary();

private:
    // Held as a member, so the mutex is released when the Call object goes out of scope.
    std::lock_guard<std::mutex> Lock;
};

// Must open the body of an exported function: __func__ then gives the name that MTC_FAIL is
// compared with, and the local "call" keeps the lock until that function returns. A forced failure
// returns before any argument is looked at or state is changed.
#define MTC_CALL(failureValue) \
    Call call(__func__); \
    if (call.Failing) { \
        return failureValue; \
    } \
    Library & library = call.L

// Reads the frames of a script; false with the reason when a line is not seven numbers.
bool ReadScript(const std::string & fileName, std::vector<Pose> & frames, std::string & error)
{
    std::ifstream file(fileName);
    if (!file) {
        error = "cannot read the marker script \"" + fileName + "\"";
        return false;
    }
    std::string line;
    // Blank and "#" lines are skipped but still counted, so the number in an error message is the
    // one an editor shows.
    for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if ((start == std::string::npos) || (line[start] == '#')) {
            continue;
        }
        // The line "1 10 20 30 0 0 90" gives an identified pose with shift (10, 20, 30) and angles
        // (0, 0, 90).
        std::istringstream words(line);
        double identified = 0.0;
        Pose pose;
        words >> identified >> pose.Shift[0] >> pose.Shift[1] >> pose.Shift[2]
              >> pose.Angles[0] >> pose.Angles[1] >> pose.Angles[2];
        std::string rest;
        // Rejects a missing or malformed number, then an eighth word, then a flag such as 0.5 that
        // is neither 0 nor 1.
        if (!words || (words >> rest) || ((identified != 0.0) && (identified != 1.0))) {
            error = "marker script \"" + fileName + "\", line " + std::to_string(lineNumber)
                  + ": expected seven numbers: identified (0 or 1), shift x y z, angles x y z";
            return false;
        }
        pose.Identified = (identified == 1.0);
        frames.push_back(pose);
    }
    return true;
}

}

extern "C" {

mtcHandle Xform3D_New(void)
{
    MTC_CALL(0);
    const mtcHandle handle = library.NewHandle();
    library.Transforms[handle] = Transform();
    return handle;
}

mtcHandle Collection_New(void)
{
    MTC_CALL(0);
    const mtcHandle handle = library.NewHandle();
    // The subscript alone inserts an empty list under the new handle.
    library.Collections[handle];
    return handle;
}

int Cameras_AttachAvailableCameras(const char * /* calibrationFolder */)
{
    MTC_CALL(mtcStandInFailure);
    std::vector<Pose> script;
    const char * scriptFile = std::getenv("MTC_SCRIPT");
    std::string error;
    // An unset or empty MTC_SCRIPT is no error: the script stays empty and the frames show no
    // marker.
    if ((scriptFile != nullptr) && (*scriptFile != '\0') && !ReadScript(scriptFile, script, error)) {
        return library.Fail(mtcBadScript, error);
    }
    // Reached only with a good script, so a bad one leaves an earlier camera and its script as
    // they were. Attaching again starts from the first pose and makes the old camera handle
    // invalid.
    library.Script.swap(script);
    library.Camera = library.NewHandle();
    library.FramesGrabbed = 0;
    library.FrameGrabbed = false;
    library.FrameProcessed = false;
    return mtcOK;
}

int Cameras_Count(void)
{
    MTC_CALL(0);
    return (library.Camera != 0) ? 1 : 0;
}

int Cameras_ItemGet(int index, mtcHandle * camera)
{
    MTC_CALL(mtcStandInFailure);
    if (camera == nullptr) {
        return library.Fail(mtcBadArgument, "Cameras_ItemGet: no place for the camera handle");
    }
    if ((library.Camera == 0) || (index != 0)) {
        return library.Fail(mtcNoCamera, "Cameras_ItemGet: no camera at index " + std::to_string(index));
    }
    *camera = library.Camera;
    return mtcOK;
}

int Camera_SerialNumberGet(mtcHandle camera, int * serialNumber)
{
    MTC_CALL(mtcStandInFailure);
    if (serialNumber == nullptr) {
        return library.Fail(mtcBadArgument, "Camera_SerialNumberGet: no place for the serial number");
    }
    if (!library.IsCamera(camera)) {
        return library.Fail(mtcInvalidHandle, "Camera_SerialNumberGet: not an attached camera");
    }
    *serialNumber = mtcStandInSerialNumber;
    return mtcOK;
}

int Cameras_Detach(void)
{
    MTC_CALL(mtcStandInFailure);
    // With no camera, calls that need one fail even for handle 0. The templates stay loaded.
    library.Camera = 0;
    library.FrameGrabbed = false;
    library.FrameProcessed = false;
    return mtcOK;
}

int Markers_LoadTemplates(const char * markersFolder)
{
    MTC_CALL(mtcStandInFailure);
    const std::string folder = (markersFolder != nullptr) ? markersFolder : "";
    std::vector<std::string> names;
    std::error_code status;
    std::filesystem::directory_iterator entry(folder, status);
    for (; !status && (entry != std::filesystem::directory_iterator()); entry.increment(status)) {
        if (entry->is_regular_file(status)) {
            names.push_back(entry->path().filename().string());
        }
    }
    // Checked before the old templates are dropped, so an unreadable folder leaves them in use.
    if (status) {
        return library.Fail(mtcBadFolder, "cannot read the markers folder \"" + folder + "\": " + status.message());
    }
    // Directory order is unspecified, and the first template is the one that moves; sorting makes
    // that choice repeatable. Each load hands out new handles, so marker handles from before it
    // are no longer accepted.
    std::sort(names.begin(), names.end());
    library.Templates.clear();
    for (const std::string & name : names) {
        library.Templates.emplace_back(library.NewHandle(), name);
    }
    return mtcOK;
}

int Markers_TemplatesCount(void)
{
    MTC_CALL(0);
    return static_cast<int>(library.Templates.size());
}

int Cameras_GrabFrame(mtcHandle camera)
{
    MTC_CALL(mtcStandInFailure);
    if (!library.IsCamera(camera)) {
        return library.Fail(mtcNoCamera, "Cameras_GrabFrame: no attached camera");
    }
    if (library.Script.empty()) {
        library.Frame = Pose();
    } else {
        // The last pose repeats once the script is used up: with 3 poses, five grabs take the
        // indexes 0, 1, 2, 2, 2.
        library.Frame = library.Script[std::min(library.FramesGrabbed, library.Script.size() - 1)];
    }
    ++library.FramesGrabbed;
    library.FrameGrabbed = true;
    // The new frame has to be processed before its markers can be asked for, even if the one
    // before it was.
    library.FrameProcessed = false;
    return mtcOK;
}

int Markers_ProcessFrame(mtcHandle camera)
{
    MTC_CALL(mtcStandInFailure);
    if (!library.IsCamera(camera)) {
        return library.Fail(mtcNoCamera, "Markers_ProcessFrame: no attached camera");
    }
    if (!library.FrameGrabbed) {
        return library.Fail(mtcNoFrame, "Markers_ProcessFrame: no frame grabbed");
    }
    library.FrameProcessed = true;
    return mtcOK;
}

int Markers_IdentifiedMarkersGet(mtcHandle camera, mtcHandle collection)
{
    MTC_CALL(mtcStandInFailure);
    if (!library.IsCamera(camera)) {
        return library.Fail(mtcNoCamera, "Markers_IdentifiedMarkersGet: no attached camera");
    }
    const auto found = library.Collections.find(collection);
    if (found == library.Collections.end()) {
        return library.Fail(mtcInvalidHandle, "Markers_IdentifiedMarkersGet: not a collection");
    }
    if (!library.FrameProcessed) {
        return library.Fail(mtcNoFrame, "Markers_IdentifiedMarkersGet: no frame processed");
    }
    // Replaces what the collection held. The first template is listed whatever the frame's flag
    // says; whether it was seen is told by Marker_Marker2CameraXfGet.
    found->second.clear();
    if (!library.Templates.empty()) {
        found->second.push_back(library.Templates.front().first);
    }
    return mtcOK;
}

int Collection_Count(mtcHandle collection)
{
    MTC_CALL(0);
    const auto found = library.Collections.find(collection);
    if (found == library.Collections.end()) {
        // The count of 0 is also what an empty collection gives; only the error text tells the two
        // apart.
        library.Fail(mtcInvalidHandle, "Collection_Count: not a collection");
        return 0;
    }
    return static_cast<int>(found->second.size());
}

int Collection_Int(mtcHandle collection, int index)
{
    MTC_CALL(0);
    const auto found = library.Collections.find(collection);
    if (found == library.Collections.end()) {
        library.Fail(mtcInvalidHandle, "Collection_Int: not a collection");
        return 0;
    }
    // Items count from 1, unlike the camera index of Cameras_ItemGet, which starts at 0. Testing
    // the lower bound first keeps a negative index out of the unsigned cast.
    if ((index < 1) || (static_cast<std::size_t>(index) > found->second.size())) {
        library.Fail(mtcBadArgument, "Collection_Int: no item " + std::to_string(index));
        return 0;
    }
    return found->second[index - 1];
}

int Marker_Marker2CameraXfGet(mtcHandle marker, mtcHandle camera, mtcHandle transform, int * identified)
{
    MTC_CALL(mtcStandInFailure);
    // Passing this test also proves that Templates is not empty, which the call of front() below
    // relies on.
    if (library.MarkerName(marker) == nullptr) {
        return library.Fail(mtcInvalidHandle, "Marker_Marker2CameraXfGet: not a marker");
    }
    if (!library.IsCamera(camera)) {
        return library.Fail(mtcNoCamera, "Marker_Marker2CameraXfGet: not an attached camera");
    }
    const auto found = library.Transforms.find(transform);
    if (found == library.Transforms.end()) {
        return library.Fail(mtcInvalidHandle, "Marker_Marker2CameraXfGet: not a transform");
    }
    if (identified == nullptr) {
        return library.Fail(mtcBadArgument, "Marker_Marker2CameraXfGet: no place for the identified flag");
    }
    // Only the moved template is ever seen, and only in a processed frame.
    const bool seen = library.FrameProcessed && library.Frame.Identified
                      && (marker == library.Templates.front().first);
    // When the marker is not seen the transform keeps its former values and the call still returns
    // mtcOK, so the caller has to test the flag before using the pose.
    if (seen) {
        found->second.Shift = library.Frame.Shift;
        found->second.Angles = library.Frame.Angles;
    }
    *identified = seen ? 1 : 0;
    return mtcOK;
}

int Marker_NameGet(mtcHandle marker, char * name, int size, int * nameLength)
{
    MTC_CALL(mtcStandInFailure);
    const std::string * markerName = library.MarkerName(marker);
    if (markerName == nullptr) {
        return library.Fail(mtcInvalidHandle, "Marker_NameGet: not a marker");
    }
    if ((name == nullptr) || (size < 1)) {
        return library.Fail(mtcBadArgument, "Marker_NameGet: no room for the name");
    }
    // One byte is kept for the terminator, which copy() does not write. With size 4 the name
    // "probe" is stored as "pro", while nameLength reports the full 5, so a caller can notice the
    // cut.
    const std::size_t length = std::min(markerName->size(), static_cast<std::size_t>(size - 1));
    markerName->copy(name, length);
    name[length] = '\0';
    if (nameLength != nullptr) {
        *nameLength = static_cast<int>(markerName->size());
    }
    return mtcOK;
}

int Xform3D_ShiftGet(mtcHandle transform, double * shift)
{
    MTC_CALL(mtcStandInFailure);
    const auto found = library.Transforms.find(transform);
    if (found == library.Transforms.end()) {
        return library.Fail(mtcInvalidHandle, "Xform3D_ShiftGet: not a transform");
    }
    if (shift == nullptr) {
        return library.Fail(mtcBadArgument, "Xform3D_ShiftGet: no place for the shift");
    }
    // Writes three doubles, so the caller's array must have room for them.
    std::copy(found->second.Shift.begin(), found->second.Shift.end(), shift);
    return mtcOK;
}

int Xform3D_RotAnglesDegsGet(mtcHandle transform, double * angleX, double * angleY, double * angleZ)
{
    MTC_CALL(mtcStandInFailure);
    const auto found = library.Transforms.find(transform);
    if (found == library.Transforms.end()) {
        return library.Fail(mtcInvalidHandle, "Xform3D_RotAnglesDegsGet: not a transform");
    }
    // All three places are checked before any is written, so a refused call leaves none of them
    // changed.
    if ((angleX == nullptr) || (angleY == nullptr) || (angleZ == nullptr)) {
        return library.Fail(mtcBadArgument, "Xform3D_RotAnglesDegsGet: no place for the angles");
    }
    *angleX = found->second.Angles[0];
    *angleY = found->second.Angles[1];
    *angleZ = found->second.Angles[2];
    return mtcOK;
}

int Xform3D_HazardCodeGet(mtcHandle transform, int * hazardCode)
{
    MTC_CALL(mtcStandInFailure);
    if (library.Transforms.find(transform) == library.Transforms.end()) {
        return library.Fail(mtcInvalidHandle, "Xform3D_HazardCodeGet: not a transform");
    }
    if (hazardCode == nullptr) {
        return library.Fail(mtcBadArgument, "Xform3D_HazardCodeGet: no place for the hazard code");
    }
    // A script pose is exact: no hazard.
    *hazardCode = 0;
    return mtcOK;
}

const char * MTLastErrorString(void)
{
    // Each thread gets its own copy, so the returned pointer is not disturbed by other threads; it
    // holds until the same thread calls this again or ends.
    thread_local std::string copy;
    // Locks directly instead of through MTC_CALL, so a forced failure cannot overwrite the text
    // being fetched.
    std::lock_guard<std::mutex> lock(TheLibrary().Mutex);
    copy = TheLibrary().LastError;
    return copy.c_str();
}

}
