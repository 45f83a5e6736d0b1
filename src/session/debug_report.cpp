/*
 * DebugStr and the reports built on it: Debugger, SysError and the report
 * of a call the library does not carry out. Whether a report shows a message
 * box and then breaks is read from TBXPORT.INI beside the application (and
 * WIN.INI on the first report of the process).
 */
#include <cstring>
#include <string>

#include "OSUtils.h"
#include "session/session_state.h"

namespace tbx {
namespace {

constexpr const char* kSettingsSection = "tbxport2";
constexpr UINT kCaptionString = 1029;
constexpr int kMaxCaption = 64;

struct DebugSettings {
  int messageBox;
  int breakAfter;
  bool systemFileRead;  // WIN.INI is consulted on the first report only
};
DebugSettings debugSettings = {1, 0, false};

void readSettings() {
  char path[256];
  TBX_MakeAppPathName(path, "TBXPORT.INI");
  DebugSettings& d = debugSettings;
  d.messageBox = static_cast<int>(GetPrivateProfileIntA(kSettingsSection, "DebugStrMBox", d.messageBox, path));
  d.breakAfter = static_cast<int>(GetPrivateProfileIntA(kSettingsSection, "DebugStrBreak", d.breakAfter, path));
  if (!d.systemFileRead) {
    d.systemFileRead = true;
    d.messageBox = static_cast<int>(GetProfileIntA(kSettingsSection, "DebugStrMBox", d.messageBox));
    d.breakAfter = static_cast<int>(GetProfileIntA(kSettingsSection, "DebugStrBreak", d.breakAfter));
  }
}

void reportName(const char* callName, const char* suffix) {
  std::string text = " ";
  text += callName != nullptr ? callName : "";
  text += suffix;
  debugMessage(text.c_str());
}

}  // namespace

void resetDebugSettings() { debugSettings = {1, 0, false}; }

int32_t debugStr(const unsigned char* message) {
  if (sessionFlag(kSessionQuiet)) return 0;
  readSettings();
  std::string text;
  if (message != nullptr) text.assign(reinterpret_cast<const char*>(message + 1), message[0]);
  int32_t result = 0;
  const TBX_SessionBlock& block = sessionBlock();
  if (debugSettings.messageBox != 0) {
    char caption[kMaxCaption + 1];
    LoadStringA(block.hInstance, kCaptionString, caption, sizeof caption);
    result = MessageBoxA(block.hwndMain, text.c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
  } else {
    OutputDebugStringA((text + "\r\n").c_str());
  }
  if (debugSettings.breakAfter != 0) DebugBreak();
  return result;
}

void debugMessage(const char* text) {
  unsigned char message[256];
  size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n > 255) n = 255;
  message[0] = static_cast<unsigned char>(n);
  if (n > 0) std::memcpy(message + 1, text, n);
  debugStr(message);
}

void reportUnsupported(const char* callName) { reportName(callName, ""); }

void reportUnsupportedSystem7(const char* callName) { reportName(callName, " - Not Supported, System 7"); }

}  // namespace tbx

extern "C" {

TBXAPI SInt32 DebugStr(ConstStr255Param debuggerMsg) { return tbx::debugStr(debuggerMsg); }

TBXAPI void Debugger(void) { tbx::debugMessage(" Debugger Trap"); }

TBXAPI void SysError(short errorCode) { tbx::debugMessage(" SysError"); }

}  // extern "C"
