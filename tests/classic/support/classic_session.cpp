/*
 * What the classic test programs add to the application shell: before main,
 * move into a temporary folder of the program's own (where the library also
 * keeps the files it puts beside the application); when the shell starts
 * the session, quiet it and bind the QuickDraw globals of `qd` (the
 * library's or the program's) through the globals pointer block; after the
 * shell has ended the session, remove the folder and print the verdict.
 */
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Quickdraw.h"
#include "TBXApp.h"
#include "TBXLib.h"
#include "classic_check.h"
#include "kernel/system_control.h"
#include "windows.h"

namespace {

// Globals wider than 4 bytes that the application must store itself.
struct {
  QHdr eventQueue;
  void* scrapInfo[4];  // sizes, count and state, and the name pointer
  RGBColor hiliteRGB;
} globals;

char folder[256];
int checks;
int failures;

void slot(TBX_GlobalsBlock* block, int offset, void* storage) { block->slot[offset / 4 - 1] = storage; }

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

// The resource file tbx_add_application put beside the real executable
// goes beside the one the library is told of, under its name.
void bringResourceFile() {
  char exe[512];
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return;
  exe[length] = '\0';
  std::FILE* in = std::fopen((std::string(exe) + ".RSR").c_str(), "rb");
  if (in == nullptr) return;
  std::FILE* out = std::fopen("CLASSIC.RSR", "wb");
  char buffer[4096];
  size_t n;
  while (out != nullptr && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
  if (out != nullptr) std::fclose(out);
  std::fclose(in);
}

__attribute__((constructor)) void startSession() {
  const char* tmp = std::getenv("TMPDIR");
  std::snprintf(folder, sizeof folder, "%s/classic-XXXXXX", tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::printf("FAILED: no temporary folder\n");
    std::exit(1);
  }
  std::string exe = win::windowsPathFromHost(std::string(folder) + "/CLASSIC.EXE");
  win::setExecutablePath(exe.c_str());
  bringResourceFile();
}

__attribute__((destructor)) void endSession() {
  if (chdir("/") == 0) nftw(folder, removeEntry, 8, FTW_DEPTH | FTW_PHYS);
  if (failures == 0)
    std::printf("classic: %d checks passed\n", checks);
  else
    std::printf("classic: %d of %d checks FAILED\n", failures, checks);
  std::fflush(stdout);
}

}  // namespace

extern "C" void TBXApp_Configure(TBX_SessionBlock* session, TBX_GlobalsBlock* block) {
  session->flags = kSessionDirectProcs | kSessionQuiet;
  session->systemResFileName = "";  // the programs need no system resources
  slot(block, 28, &globals.eventQueue);
  slot(block, 48, &qd.thePort);
  slot(block, 52, &qd.white);
  slot(block, 56, &qd.black);
  slot(block, 60, &qd.gray);
  slot(block, 64, &qd.ltGray);
  slot(block, 68, &qd.dkGray);
  slot(block, 72, &qd.arrow);
  slot(block, 76, &qd.screenBits);
  slot(block, 84, globals.scrapInfo);
  slot(block, 136, &globals.hiliteRGB);
}

void ClassicCheck(int ok, const char* what, const char* file, int line) {
  ++checks;
  if (ok) return;
  ++failures;
  std::printf("%s:%d: FAILED: %s\n", file, line, what);
}
