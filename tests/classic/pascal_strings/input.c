#include "not\pconverted.h"
#define kName "\pName"
#pragma message("\pkept")
/* "\pin a comment" */
// "\pin a line comment"
static const unsigned char kEscapes[] = "\pa\x41\101\n\\\"";
static Str31 kWords[] = {"\pone", "\pthree"};
static ConstStr255Param kPointers[] = {"\pfirst", "\psecond"};
static char kChar = '\p';
static const char* kPlain = "p\p";
static const unsigned char kJoined[] = "\pab\
cd";

void draw(void) {
  Str255 s = "\p";
  ConstStr255Param p = "\p1";
  DrawString("\pargument");
  p = kName;
}
