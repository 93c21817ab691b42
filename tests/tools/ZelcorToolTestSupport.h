#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zelcortest {

// What one run of the built program wrote and how it ended.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs `zelcor` with the arguments in the folder (the source tree by default), its output caught in files
// so that neither stream can block the other.
inline ToolRun RunZelcor(const std::vector<std::string>& args, const std::string& folder = ZELCOR_SOURCE_DIR) {
  static int serial = 0;
  const std::filesystem::path base = std::filesystem::path(testing::TempDir()) /
                                     ("zelcor-tool-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
  const std::string outPath = base.string() + ".out";
  const std::string errPath = base.string() + ".err";
  std::vector<std::string> argv = {ZELCOR_TOOL};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  ToolRun run;
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) _exit(127);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadWhole(outPath);
  run.err = ReadWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

inline std::string Fixture(const std::string& name) { return std::string(ZELCOR_TOOL_FIXTURES) + "/" + name; }

// Lines of the text, without their line breaks.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace zelcortest
