// Running the command-line tools from tests: the tools folder beside the
// test executable, shell quoting, and a run that collects what the command
// prints and its exit status.
#ifndef TBX_TESTS_TOOL_RUN_H
#define TBX_TESTS_TOOL_RUN_H

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tooltest {

struct ToolRun {
  int status;
  std::string out;
};

// The folder the build puts the tools in, with a trailing slash.
inline std::string toolsFolder() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  self[n] = 0;
  return std::filesystem::path(self).parent_path().string() + "/tools/";
}

inline std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command; its standard error, and its standard output unless
// `stdoutPath` names a file for it, come back in `out`.
inline ToolRun run(const std::string& command, const std::string& stdoutPath = "") {
  ToolRun r = {-1, ""};
  std::string full = command + (stdoutPath.empty() ? " 2>&1" : " 2>&1 >" + shellQuoted(stdoutPath));
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, got);
  int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A folder of its own under /tmp for one test, removed with everything in it.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + ".XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  bool made() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace tooltest

#endif
