// Atom tables: counted string atoms matched without regard to case, integer
// atoms that are their own value, and refused names.
#include <gtest/gtest.h>

#include <string>

#include "winbase.h"

namespace {

std::string nameOf(ATOM atom) {
  char buffer[300];
  UINT n = GlobalGetAtomNameA(atom, buffer, sizeof buffer);
  return std::string(buffer, n);
}

TEST(Atoms, StringAtomsAreCountedReferences) {
  ATOM a = GlobalAddAtomA("TBX_wFlag");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtomA("tbx_WFLAG"), a);  // same atom, second reference
  EXPECT_EQ(GlobalFindAtomA("TBX_WFLAG"), a);
  EXPECT_EQ(nameOf(a), "TBX_wFlag");
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("TBX_wFlag"), a);  // one reference left
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("TBX_wFlag"), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), a);  // gone: the atom comes back
  EXPECT_EQ(FindAtomA("TBX_wFlag"), 0);  // the local table is another table
}

TEST(Atoms, IntegerAtomsAndRefusedNames) {
  const struct {
    const char* name;
    ATOM expected;
  } cases[] = {
      {"#123", 123}, {"#49151", 49151}, {"#0", 0}, {"#49152", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GlobalAddAtomA(c.name), c.expected);
  }
  EXPECT_EQ(AddAtomA(MAKEINTATOM(77)), 77);
  EXPECT_EQ(nameOf(77), "#77");
  EXPECT_EQ(GlobalAddAtomA(std::string(256, 'a').c_str()), 0);  // longer than 255
  EXPECT_EQ(GlobalAddAtomA(nullptr), 0);

  char tiny[4];
  ATOM a = AddAtomA("LongerName");
  EXPECT_EQ(GetAtomNameA(a, tiny, sizeof tiny), 3u);
  EXPECT_STREQ(tiny, "Lon");
  EXPECT_EQ(GetAtomNameA(a, tiny, 0), 0u);
  DeleteAtom(a);
}

}  // namespace
