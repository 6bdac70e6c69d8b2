/*
 * Registers and explicitly instantiates each matrix type listed in the header.
 */
#include <mtsMatrix.h>

#define MTS_MATRIX_IMPLEMENT(name, type) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class mtsMatrix<type>;
MTS_MATRIX_TYPES(MTS_MATRIX_IMPLEMENT)
#undef MTS_MATRIX_IMPLEMENT
