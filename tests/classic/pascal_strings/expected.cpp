#line 1 "input.c"
#include "not\pconverted.h"
#define kName ((const unsigned char*)"\004Name")
#pragma message("\pkept")
/* "\pin a comment" */
// "\pin a line comment"
static const unsigned char kEscapes[] = "\006a\x41\101\n\\\"";
static Str31 kWords[] = {"\003one", "\005three"};
static ConstStr255Param kPointers[] = {((const unsigned char*)"\005first"), ((const unsigned char*)"\006second")};
static char kChar = '\p';
static const char* kPlain = "p\p";
static const unsigned char kJoined[] = "\004ab\
cd";

void draw(void) {
  Str255 s = "\000";
  ConstStr255Param p = ((const unsigned char*)"\0011");
  DrawString(((const unsigned char*)"\010argument"));
  p = kName;
}
