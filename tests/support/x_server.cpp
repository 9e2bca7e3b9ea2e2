#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>
#include <sstream>
#include <vector>

#include <SDL.h>

#if defined(HVT_HAVE_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

extern char **environ;

static pid_t ServerPid = -1;
static const int kStartWaitMs = 5000;
static const int kCommandWaitMs = 5000;

// A monotonic millisecond count (<chrono> does not build under the game's
// execution character set).
static long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

// Waits at most `ms` for the child to end; kills it when it does not.
// Returns its exit status, or -1.
static int WaitForChild(pid_t pid, int ms) {
  long start = NowMs();
  int status = 0;
  while (true) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (NowMs() - start >= ms) break;
    usleep(2000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Starts `args` from PATH with its output thrown away; -1 when it cannot.
// The child dies with this process, so a crashed test leaves no server behind.
static pid_t SpawnQuiet(const std::vector<std::string> &args, const std::string &display) {
  std::vector<char *> argv;
  for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char **e = environ; *e != nullptr; e++)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) envStrings.push_back(*e);
  if (!display.empty()) envStrings.push_back("DISPLAY=" + display);
  std::vector<char *> env;
  for (std::string &entry : envStrings) env.push_back(entry.data());
  env.push_back(nullptr);

  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  execvpe(argv[0], argv.data(), env.data());
  _exit(127);
}

// Reads the display number the server writes when it is ready.
static std::string ReadDisplayNumber(int fd) {
  std::string text;
  long start = NowMs();
  while (NowMs() - start < kStartWaitMs) {
    pollfd waiting = {fd, POLLIN, 0};
    if (poll(&waiting, 1, 100) <= 0) continue;
    char c;
    ssize_t got = read(fd, &c, 1);
    if (got <= 0) return "";  // the server ended before it was ready
    if (c == '\n') return text;
    text += c;
  }
  return "";
}

std::string StartXServer(std::string *error) {
  StopXServer();
  int fds[2];
  if (pipe(fds) != 0) {
    *error = "no pipe";
    return "";
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  // A held key repeats from 200 ms after its press, every 30 ms (the usual
  // period and a shorter first delay, so that the tests wait little for it).
  ServerPid = SpawnQuiet({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                          "640x480x24", "-ardelay", "200", "-arinterval", "30"},
                         "");
  close(fds[1]);
  std::string number = ServerPid < 0 ? "" : ReadDisplayNumber(fds[0]);
  close(fds[0]);
  if (number.empty()) {
    StopXServer();
    *error = "Xvfb did not start (scripts/setup.sh installs it)";
    return "";
  }
  return ":" + number;
}

void StopXServer() {
  CloseOtherWindow();
  if (ServerPid <= 0) return;
  kill(ServerPid, SIGTERM);
  WaitForChild(ServerPid, 3000);  // killed outright when it does not end by then
  ServerPid = -1;
}

#if defined(HVT_HAVE_X11)
static Display *OtherDisplay = nullptr;

unsigned long XWindowOfSdlWindow(void *sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window *window = (SDL_Window *)sdlWindow;
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return (unsigned long)info.info.x11.window;
}

unsigned long OpenOtherWindow(const std::string &display) {
  CloseOtherWindow();
  OtherDisplay = XOpenDisplay(display.c_str());
  if (OtherDisplay == nullptr) return 0;
  Window window = XCreateSimpleWindow(OtherDisplay, DefaultRootWindow(OtherDisplay), 0, 0, 100, 100, 0, 0, 0);
  XMapWindow(OtherDisplay, window);
  XSync(OtherDisplay, False);
  return (unsigned long)window;
}

void CloseOtherWindow() {
  if (OtherDisplay != nullptr) XCloseDisplay(OtherDisplay);
  OtherDisplay = nullptr;
}
#else
unsigned long XWindowOfSdlWindow(void *) { return 0; }
unsigned long OpenOtherWindow(const std::string &) { return 0; }
void CloseOtherWindow() {}
#endif

int RunXdotool(const std::string &display, const std::string &arguments) {
  std::vector<std::string> args = {"xdotool"};
  std::istringstream words(arguments);
  std::string word;
  while (words >> word) args.push_back(word);
  pid_t pid = SpawnQuiet(args, display);
  if (pid < 0) return -1;
  return WaitForChild(pid, kCommandWaitMs);
}
