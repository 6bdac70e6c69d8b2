// The matrices, dynamic vectors, rotation and frame; the fixed-size vectors have a source of
// their own, so that the two compile side by side.
#include <mtsVctTypes.h>

MTS_VCT_MATRIX_TYPES(MTS_VCT_IMPLEMENT)
MTS_VCT_SET_BY_DEFAULT_TYPES(MTS_VCT_IMPLEMENT)
