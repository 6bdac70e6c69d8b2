/*
  Stand-in for the optical tracker's camera library, for machines without the tracker: the same
  twenty calls the console component makes, backed by a script of marker poses instead of a camera.

  - Error codes: every call that answers an int error code answers mtcOK (0) on success and one of
    the other codes below on failure, with the failure's text in MTLastErrorString. The creators,
    the counts and Collection_Int answer their value, 0 on failure.
  - Handles are plain ints, 0 for none. Xform3D_New and Collection_New may run during static
    initialisation: the library's state is built on its first use.
  - One camera, with the serial number mtcStandInSerialNumber, is attached by
    Cameras_AttachAvailableCameras whatever the calibration folder holds. A camera argument of 0
    stands for that camera.
  - Markers_LoadTemplates counts the regular files of the markers folder: one marker template
    each, named after its file. The first template by name is the one the script moves.
  - Marker script: the file named by the environment variable MTC_SCRIPT, read by
    Cameras_AttachAvailableCameras. One line per grabbed frame, seven numbers: identified (0 or 1),
    shift x y z (millimetres), angles x y z (degrees); blank lines and lines starting with "#" are
    skipped. After the last line, every frame repeats it. Without MTC_SCRIPT, or with a script of
    no frame, the marker is never identified. A line that is not seven such numbers makes the
    attach fail, naming the file and the line.
  - Each frame: Cameras_GrabFrame takes the script's next line, Markers_ProcessFrame processes it,
    Markers_IdentifiedMarkersGet puts the moved template's marker into the collection (nothing
    when no template is loaded), and Marker_Marker2CameraXfGet answers the line's identified flag
    and, when it is 1, writes the line's pose into the transform.
  - MTC_FAIL=<function name>: that call fails with mtcStandInFailure, changing nothing, and
    MTLastErrorString gives "stand-in failure: <function name>". Read at every call.
  - Calls may come from any thread; one lock guards the library's state.
*/
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef int mtcHandle;

enum {
    mtcOK = 0,
    mtcStandInFailure = 1,
    mtcInvalidHandle = 2,
    mtcNoCamera = 3,
    mtcNoFrame = 4,
    mtcBadFolder = 5,
    mtcBadScript = 6,
    mtcBadArgument = 7
};

enum { mtcStandInSerialNumber = 70113 };

mtcHandle Xform3D_New(void);
mtcHandle Collection_New(void);

int Cameras_AttachAvailableCameras(const char * calibrationFolder);
int Cameras_Count(void);
int Cameras_ItemGet(int index, mtcHandle * camera);
int Camera_SerialNumberGet(mtcHandle camera, int * serialNumber);
int Cameras_Detach(void);

int Markers_LoadTemplates(const char * markersFolder);
int Markers_TemplatesCount(void);

int Cameras_GrabFrame(mtcHandle camera);
int Markers_ProcessFrame(mtcHandle camera);
int Markers_IdentifiedMarkersGet(mtcHandle camera, mtcHandle collection);

int Collection_Count(mtcHandle collection);
// The marker handle at the index, counted from 1; 0 out of range.
int Collection_Int(mtcHandle collection, int index);

int Marker_Marker2CameraXfGet(mtcHandle marker, mtcHandle camera, mtcHandle transform, int * identified);
// Copies the marker's name, cut to size - 1 characters and ended by a zero; the name's full
// length goes to nameLength unless it is null.
int Marker_NameGet(mtcHandle marker, char * name, int size, int * nameLength);

int Xform3D_ShiftGet(mtcHandle transform, double * shift);
int Xform3D_RotAnglesDegsGet(mtcHandle transform, double * angleX, double * angleY, double * angleZ);
int Xform3D_HazardCodeGet(mtcHandle transform, int * hazardCode);

// The text of the last failure of any thread, "no error" before the first; valid in the calling
// thread until its next call of this function.
const char * MTLastErrorString(void);

#ifdef __cplusplus
}
#endif
