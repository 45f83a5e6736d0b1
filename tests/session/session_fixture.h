// A clean process-wide stage for session tests: a temporary Windows
// directory (so WIN.INI is the test's own), a clock driven by hand, cleared
// records of message boxes and debugger output, settings at their load
// values, and no session left running afterwards.
#ifndef TBX_TESTS_SESSION_FIXTURE_H
#define TBX_TESTS_SESSION_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TBXLib.h"
#include "kernel/system_control.h"
#include "session/session_state.h"
#include "user/user_control.h"
#include "windows.h"

// A field of a packed record, copied: test macros bind references, which a
// pointer field at a 2-byte boundary cannot take.
#define FIELD(x) (static_cast<decltype(x)>(x))

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tbx-session-XXXXXX";
    directory_ = mkdtemp(pattern);
    setenv("TBX_WINDIR", directory_.c_str(), 1);
    win::useManualClock(1600);
    win::resetVersion();
    win::resetSystemMetrics();
    win::clearUserRecord();
    win::clearDebugRecord();
    win::clearStringTable(nullptr);
    tbx::resetSystemValues();
    tbx::resetDebugSettings();
    TBX_SetFlags(0xFFFFFFFF, 0, 0, 0);
  }

  void TearDown() override {
    TBX_ExitSession();
    win::useHostClock();
    win::resetVersion();
    std::filesystem::remove_all(directory_);
    unsetenv("TBX_WINDIR");
  }

  // Starts a session with `flags` and nothing else supplied.
  void startSession(UInt32 flags = 0) {
    TBX_SessionBlock block = {};
    block.size = sizeof block;
    block.flags = flags;
    TBX_InitSession(&block);
  }

  void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(directory_ + "/" + name) << text;
  }

  std::string directory_;
};

#endif
