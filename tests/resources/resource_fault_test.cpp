// Writing never destroys a file: every write, flush, close and rename of
// every writing call is made to fail in turn (once, and for good, which is
// what a crash looks like from the disk), and so is every allocation. After
// each failure the file on disk opens with exactly its old resources or
// exactly its new ones, the call reports the failure, and a later close
// without failures writes the new file.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "Files.h"
#include "kernel/io_faults.h"
#include "memory/fault_injection.h"
#include "resource_fixture.h"
#include "windows.h"

namespace {

using namespace restest;

class ResourceFaults : public ResourceFileTest {
 protected:
  void TearDown() override {
    win::clearIoFailure();
    tbx::clearAllocationFailure();
    ResourceFileTest::TearDown();
  }

  // Every resource of the file at `linuxPath` as the library loads it:
  // type, ID, name, attributes and data, in map order; "unreadable" when
  // the file does not open.
  std::string contents(const std::string& linuxPath) {
    short previous = CurResFile();
    short ref = OpenRFPerm(windowsName(linuxPath), 0, fsRdPerm);
    if (ref < 0) return "unreadable";
    std::string out;
    for (short t = 1; t <= Count1Types(); ++t) {
      ResType type = 0;
      Get1IndType(&type, t);
      for (short i = 1; i <= Count1Resources(type); ++i) {
        Handle h = Get1IndResource(type, i);
        if (h == nullptr) return "resource failed to load";
        short id = 0;
        Str255 name = {};
        GetResInfo(h, &id, &type, name);
        out += std::to_string(type) + "/" + std::to_string(id) + "/" +
               std::string(reinterpret_cast<char*>(name + 1), name[0]) + "/" + std::to_string(GetResAttrs(h)) + ":" +
               std::string(*h, static_cast<size_t>(GetHandleSize(h))) + "\n";
        ReleaseResource(h);
      }
    }
    CloseResFile(ref);
    UseResFile(previous);
    return out;
  }

  // What is on disk at `name` now, read from a copy so that the open file
  // under test is not disturbed.
  std::string onDisk(const std::string& name) { return copyOf(local(name)); }
  std::string copyOf(const std::string& path) {
    writeBytes(local("snapshot.rsrc"), readBytes(path));
    std::string seen = contents(local("snapshot.rsrc"));
    std::filesystem::remove(local("snapshot.rsrc"));
    return seen;
  }
};

Handle handleWith(const std::string& text) {
  Handle h = NewHandle(static_cast<Size>(text.size()));
  if (h != nullptr && !text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

// The first resource of the file's first type, loaded.
Handle firstResource() {
  ResType type = 0;
  Get1IndType(&type, 1);
  return Get1IndResource(type, 1);
}

struct Scenario {
  const char* name;
  std::function<void()> prepare;  // edits the current file; nothing failing
  std::function<OSErr(short)> act;  // the writing calls under test
  bool closes;
};

OSErr updated(short ref) {
  UpdateResFile(ref);
  return ResError();
}

OSErr closed(short ref) {
  CloseResFile(ref);
  return ResError();
}

const Scenario kScenarios[] = {
    {"add, update", [] { AddResource(handleWith("a new resource"), 'TEXT', 900, Pascal("added")); }, updated, false},
    {"change, write, update",
     [] {
       Handle h = firstResource();
       SetHandleSize(h, GetHandleSize(h) + 40);
       std::memset(*h, 'x', 40);
       ChangedResource(h);
     },
     [](short ref) {
       WriteResource(firstResource());
       OSErr err = ResError();
       return err != noErr ? err : updated(ref);
     },
     false},
    {"remove, update (compacts)", [] { RemoveResource(firstResource()); }, updated, false},
    {"shrink, update (compacts)",
     [] {
       Handle h = firstResource();
       SetHandleSize(h, 2);
       ChangedResource(h);
     },
     updated, false},
    {"compact on update", [] { SetResFileAttrs(CurResFile(), mapCompact); }, updated, false},
    {"rename, close", [] { SetResInfo(firstResource(), 901, Pascal("renamed")); }, closed, true},
    {"add, close", [] { AddResource(handleWith("closing"), 'TEXT', 902, nullptr); }, closed, true},
};

enum class Fault { kIoOnce, kIoForGood, kAllocation };

void arm(Fault fault, uint32_t n) {
  switch (fault) {
    case Fault::kIoOnce:
      win::injectIoFailure(n, win::IoFaultPersistence::kOnce);
      return;
    case Fault::kIoForGood:
      win::injectIoFailure(n, win::IoFaultPersistence::kPersistent, ERROR_WRITE_FAULT);
      return;
    case Fault::kAllocation:
      tbx::injectAllocationFailure(n);
      return;
  }
}

bool disarm(Fault fault) {
  bool fired = fault == Fault::kAllocation ? tbx::allocationFailureFired() : win::ioFailureFired();
  win::clearIoFailure();
  tbx::clearAllocationFailure();
  return fired;
}

TEST_F(ResourceFaults, EveryFailureLeavesTheOldFileOrTheNewOne) {
  // A real System 7 file with compressed resources, so that what is copied
  // as stored is checked too.
  const Bytes base = readBytes(outsidePath("compressed/Finder Help.rsrc"));
  ASSERT_FALSE(base.empty());
  const Fault faults[] = {Fault::kIoOnce, Fault::kIoForGood, Fault::kAllocation};
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    // What the file holds before, and after the calls succeed.
    writeBytes(local("work.rsrc"), base);
    const std::string before = contents(local("work.rsrc"));
    ASSERT_NE(before, "unreadable");
    short ref = open(local("work.rsrc"));
    ASSERT_GE(ref, 2);
    scenario.prepare();
    ASSERT_EQ(scenario.act(ref), noErr);
    if (!scenario.closes) CloseResFile(ref);
    const std::string after = contents(local("work.rsrc"));

    for (Fault fault : faults) {
      SCOPED_TRACE(static_cast<int>(fault));
      for (uint32_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 200u);
        writeBytes(local("work.rsrc"), base);
        ref = open(local("work.rsrc"));
        ASSERT_GE(ref, 2);
        scenario.prepare();
        arm(fault, n);
        OSErr err = scenario.act(ref);
        bool fired = disarm(fault);
        const std::string seen = onDisk("work.rsrc");
        ASSERT_TRUE(seen == before || seen == after) << "the file is neither the old one nor the new one";
        if (fault == Fault::kAllocation) {
          EXPECT_TRUE(err == noErr || err == memFullErr) << err;
        }
        if (err == noErr) {
          EXPECT_TRUE(seen == after) << "success reported for a file not written";
        }
        if (!fired) {
          EXPECT_EQ(err, noErr);
        }
        if (!scenario.closes) {
          // The failed update left the changes to be written: a close
          // without failures writes them.
          CloseResFile(ref);
          EXPECT_EQ(ResError(), noErr);
          EXPECT_TRUE(contents(local("work.rsrc")) == after) << "the changes were lost";
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_), {}), 1)
            << "a temporary file was left behind";
        if (!fired) break;
      }
    }
  }
}

// A close compacts into a copy of the file; with no room for the copy, the
// changes are still written, past the end of the original.
TEST_F(ResourceFaults, NoRoomForACopyStillKeepsTheChanges) {
  writeBytes(local("work.rsrc"), readBytes(outsidePath("testfile.rsrc")));
  short ref = open(local("work.rsrc"));
  ASSERT_GE(ref, 2);
  AddResource(handleWith("kept"), 'TEXT', 5, nullptr);
  win::injectIoFailure(1);  // the copy's first write
  CloseResFile(ref);
  EXPECT_TRUE(win::ioFailureFired());
  win::clearIoFailure();
  EXPECT_EQ(ResError(), noErr);
  ref = open(local("work.rsrc"));
  Handle kept = Get1Resource('TEXT', 5);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(*kept, 4), "kept");
  EXPECT_EQ(Count1Resources('STR '), 4);
}

// The same on a real disk that fills up: a small file system of its own,
// filled but for a little room that grows from run to run. Skipped where
// the test may not mount one.
TEST_F(ResourceFaults, AFullDiskLeavesTheOldFileOrTheNewOne) {
  const std::string disk = local("disk");
  std::filesystem::create_directory(disk);
  if (mount("tbxtest", disk.c_str(), "tmpfs", 0, "size=512k") != 0) GTEST_SKIP() << "cannot mount a file system";
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const Bytes base = readBytes(outsidePath("Finder Help.rsrc"));
  const std::string file = disk + "/doc.rsrc";
  const std::string filler = disk + "/filler";
  writeBytes(file, base);
  const std::string before = contents(file);
  Bytes added(30000, 'a');
  auto change = [&] {
    Handle h = NewHandle(static_cast<Size>(added.size()));
    std::memcpy(*h, added.data(), added.size());
    AddResource(h, 'TEXT', 900, Pascal("added"));
  };
  short ref = open(file);
  change();
  CloseResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  const std::string after = contents(file);

  bool sawFull = false;
  bool sawClosed = false;
  for (off_t room = 0; room <= 160 * 1024; room += 8 * 1024) {
    SCOPED_TRACE(room);
    std::filesystem::remove(filler);
    writeBytes(file, base);
    // Fill the disk, then give back `room` bytes.
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const Bytes block(4096, 'f');
    off_t size = 0;
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) size += 4096;
    ASSERT_EQ(ftruncate(fd, size > room ? size - room : 0), 0);
    ::close(fd);

    ref = open(file);
    ASSERT_GE(ref, 2);
    change();
    UpdateResFile(ref);
    OSErr updated = ResError();
    std::string seen = copyOf(file);
    EXPECT_TRUE(seen == before || seen == after);
    if (updated == noErr) {
      EXPECT_TRUE(seen == after);
    } else {
      sawFull = true;
      EXPECT_TRUE(updated == dskFulErr || updated == ioErr) << updated;
    }
    CloseResFile(ref);
    OSErr closed = ResError();
    seen = copyOf(file);
    EXPECT_TRUE(seen == before || seen == after);
    if (closed == noErr) {
      EXPECT_TRUE(seen == after);
      sawClosed = true;
    }
  }
  EXPECT_TRUE(sawFull) << "the disk never filled up";
  EXPECT_TRUE(sawClosed) << "the disk never had room enough";
}

}  // namespace
