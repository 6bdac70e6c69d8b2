/*
  The Fortran entry points of BLAS and LAPACK used by the manipulator model.  Every
  argument is passed by address; matrices are column-major with the given leading
  dimension.  Character arguments carry their length as a trailing hidden argument, as
  the Fortran compiler of these libraries expects.
*/
#pragma once

#include <cmnLogger.h>

#include <cstddef>

typedef int robFortranInt;
typedef std::size_t robFortranLength;

extern "C" {
void dgemm_(const char * transa, const char * transb, const robFortranInt * m, const robFortranInt * n,
            const robFortranInt * k, const double * alpha, const double * a, const robFortranInt * lda,
            const double * b, const robFortranInt * ldb, const double * beta, double * c,
            const robFortranInt * ldc, robFortranLength transaLength, robFortranLength transbLength);

void dgemv_(const char * trans, const robFortranInt * m, const robFortranInt * n, const double * alpha,
            const double * a, const robFortranInt * lda, const double * x, const robFortranInt * incx,
            const double * beta, double * y, const robFortranInt * incy, robFortranLength transLength);

void dsymm_(const char * side, const char * uplo, const robFortranInt * m, const robFortranInt * n,
            const double * alpha, const double * a, const robFortranInt * lda, const double * b,
            const robFortranInt * ldb, const double * beta, double * c, const robFortranInt * ldc,
            robFortranLength sideLength, robFortranLength uploLength);

void dsymv_(const char * uplo, const robFortranInt * n, const double * alpha, const double * a,
            const robFortranInt * lda, const double * x, const robFortranInt * incx, const double * beta,
            double * y, const robFortranInt * incy, robFortranLength uploLength);

double dnrm2_(const robFortranInt * n, const double * x, const robFortranInt * incx);

void dgesv_(const robFortranInt * n, const robFortranInt * nrhs, double * a, const robFortranInt * lda,
            robFortranInt * ipiv, double * b, const robFortranInt * ldb, robFortranInt * info);

void dpotrf_(const char * uplo, const robFortranInt * n, double * a, const robFortranInt * lda,
             robFortranInt * info, robFortranLength uploLength);

void dpotri_(const char * uplo, const robFortranInt * n, double * a, const robFortranInt * lda,
             robFortranInt * info, robFortranLength uploLength);

void dgelss_(const robFortranInt * m, const robFortranInt * n, const robFortranInt * nrhs, double * a,
             const robFortranInt * lda, double * b, const robFortranInt * ldb, double * s, const double * rcond,
             robFortranInt * rank, double * work, const robFortranInt * lwork, robFortranInt * info);
}

// Logs what a LAPACK routine reports through its info argument: a negative value names the
// illegal argument, a positive one is told by the text failure() returns (made only then).
// True when the routine succeeded.
template <class _failureText>
bool robLapackSucceeded(const char * routine, robFortranInt info, _failureText failure)
{
    if (info < 0) {
        CMN_LOG_RUN_ERROR << ": The " << info << "th argument to " << routine << " is illegal." << std::endl;
    } else if (info > 0) {
        CMN_LOG_RUN_ERROR << failure() << std::endl;
    }
    return info == 0;
}
