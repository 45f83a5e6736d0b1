/*
 * Printing calls. NOT YET: the stand-in has no printers, so CreateDCA
 * refuses every driver but "DISPLAY" and these calls report failure.
 */
#include "gdi/gdi_objects.h"

extern "C" {

int WINAPI StartDocA(HDC, const DOCINFOA*) { return SP_ERROR; }
int WINAPI EndDoc(HDC) { return SP_ERROR; }
int WINAPI StartPage(HDC) { return SP_ERROR; }
int WINAPI EndPage(HDC) { return SP_ERROR; }
int WINAPI AbortDoc(HDC) { return SP_ERROR; }
int WINAPI SetAbortProc(HDC, ABORTPROC) { return SP_ERROR; }
int WINAPI Escape(HDC, int, int, LPCSTR, LPVOID) { return 0; }

}  // extern "C"
