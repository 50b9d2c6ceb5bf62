// Runs the real talvenor program as a user starts it, for tests that see the
// app from outside: its exit status and standard error, lines handed to the
// test as they come (so it can signal the process at a given point).
//
// Header only; a test's thread.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace program_run {

struct Ended {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string log;  // standard error
};

// Starts `args` with `env`, calls `onLine` with each line of its standard
// error as it comes, and waits for it to end.
inline Ended runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        const std::function<void(const std::string& line, pid_t pid)>& onLine) {
  Ended ended;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return ended;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    ended.log = "cannot start " + args[0];
    return ended;
  }
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      ended.log += line + "\n";
      if (onLine) onLine(line, pid);
    }
  }
  ended.log += pending;
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ended;
}

// This process's environment, less what would point the app elsewhere (a
// display, our own home folder and settings), with `home` and `settings` as
// the app's, plus `extra`.
inline std::vector<std::string> programEnvironment(const std::string& home,
                                                   const std::string& settings,
                                                   const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name.rfind("TALVENOR_", 0) == 0 ||
        name.rfind("SDL_", 0) == 0) {
      continue;
    }
    env.push_back(entry);
  }
  env.push_back("TALVENOR_HOME=" + home);
  env.push_back("TALVENOR_CONFIG=" + settings);
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// A fresh folder "talvenor-NAME-XXXXXX" in the temporary folder, for one
// test's runs of the program; empty when it cannot be made. The test
// removes it.
inline std::filesystem::path makeRunFolder(const std::string& name) {
  std::string made =
      (std::filesystem::temp_directory_path() / ("talvenor-" + name + "-XXXXXX")).string();
  return ::mkdtemp(made.data()) ? std::filesystem::path(made) : std::filesystem::path();
}

}  // namespace program_run
