/*
 * Declares double-precision LAPACK routines by hand, with C linkage and a trailing underscore so
 * that the names match the symbols of the Fortran library. dgetrf_ leaves its LU factors in a for
 * dgecon_, dgetrs_ and dgetri_, and the row interchanges in ipiv for the latter two; dpotrf_
 * prepares a for dpotrs_ without pivots. The remaining routines take the unfactored matrix and do
 * their work in one call. Failure shows only in info, as nothing is returned.
 */
#pragma once

// The LAPACK routines the numeric kernels are compared with (reference LAPACK, linked into the
// tests and the benchmark only). Fortran calling convention: every argument by address, hidden lengths of
// character arguments at the end.

#include <cstddef>

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
// Works from the factors dgetrf_ left in a, so anorm must be the norm of the matrix taken before
// factoring.
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm, double* rcond,
             double* work, int* iwork, int* info, std::size_t normLength);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t transLength);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork, int* info);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb, int* info);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t uploLength);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda, double* b,
             const int* ldb, int* info, std::size_t uploLength);
void dsysv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, double* work, const int* lwork, int* info, std::size_t uploLength);
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w, double* work,
            const int* lwork, int* info, std::size_t jobzLength, std::size_t uploLength);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda, double* wr, double* wi,
            double* vl, const int* ldvl, double* vr, const int* ldvr, double* work, const int* lwork, int* info,
            std::size_t jobvlLength, std::size_t jobvrLength);
}
