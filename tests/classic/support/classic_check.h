/*
 * Checks for the classic test programs: CHECK records a failed condition
 * with its line; the verdict is printed when the program ends (a program
 * with "void main" has no exit status to give).
 */
#ifndef CLASSIC_CHECK_H
#define CLASSIC_CHECK_H

#ifdef __cplusplus
extern "C" {
#endif

void ClassicCheck(int ok, const char* what, const char* file, int line);

#ifdef __cplusplus
}
#endif

#define CHECK(cond) ClassicCheck((cond) ? 1 : 0, #cond, __FILE__, __LINE__)

#endif
