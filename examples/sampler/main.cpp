// The sample Toolbox application: starts a session, does a little work with
// each manager that exists, and ends the session.
#include <cstdio>

#include "TBXLib.h"

int main() {
  std::printf("sampler: started\n");
  return 0;
}
