#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <time.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <SDL.h>

#if defined(HVT_HAVE_X11)
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

extern char **environ;

static pid_t ServerPid = -1;
// Xvfb compiles its keymap with xkbcomp before it takes connections: on two
// cores loaded by other test programs that takes seconds (x_server_bench
// measures it). The wait ends as soon as the server is up.
static const int kStartWaitMs = 30000;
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

// Starts `args` from PATH with its output thrown away, or its error output
// written to `errorFd` when that is open; -1 when it cannot. The child dies
// with this process, so a crashed test leaves no server behind.
static pid_t SpawnQuiet(const std::vector<std::string> &args, const std::string &display, int errorFd = -1) {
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
  dup2(errorFd >= 0 ? errorFd : null, 2);
  execvpe(argv[0], argv.data(), env.data());
  _exit(127);
}

// Reads the display number the server writes when it is ready; "" when it
// ends first or the wait runs out. `waitedMs` is the time it took.
static std::string ReadDisplayNumber(int fd, long *waitedMs) {
  std::string text;
  long start = NowMs();
  *waitedMs = 0;
  while (*waitedMs < kStartWaitMs) {
    pollfd waiting = {fd, POLLIN, 0};
    int ready = poll(&waiting, 1, 100);
    *waitedMs = NowMs() - start;
    if (ready <= 0) continue;
    char c;
    ssize_t got = read(fd, &c, 1);
    if (got <= 0) return "";  // the server ended before it was ready
    if (c == '\n') return text;
    text += c;
  }
  return "";
}

// What a process wrote to the file of `fd`: its first and last `half` bytes
// when it wrote more.
static std::string TextOfFile(int fd, size_t half) {
  std::string head, tail;
  char buffer[4096];
  ssize_t got = 0;
  bool cut = false;
  lseek(fd, 0, SEEK_SET);
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
    size_t taken = head.size() < half ? std::min(half - head.size(), (size_t)got) : 0;
    head.append(buffer, taken);
    tail.append(buffer + taken, (size_t)got - taken);
    if (tail.size() > half) {
      tail.erase(0, tail.size() - half);
      cut = true;
    }
  }
  return cut ? head + "\n[...]\n" + tail : head + tail;
}

// ---- key numbering ------------------------------------------------------

static const char kSystemXkbDir[] = "/usr/share/X11/xkb";
// The server's own XKB folder for the xfree86 numbering, "" when none.
static std::string XkbDir;
static const char *const kXkbParts[] = {"keycodes", "symbols", "types", "compat", "geometry"};
static const char *const kRulesNames[] = {"evdev", "base"};
// The key code set's name when its keymap gives it none.
static const char kUnnamed[] = "(unnamed)";

static void RemoveXkbDir() {
  if (XkbDir.empty()) return;
  for (const char *part : kXkbParts) unlink((XkbDir + "/" + part).c_str());
  for (const char *rules : kRulesNames) unlink((XkbDir + "/rules/" + rules).c_str());
  rmdir((XkbDir + "/rules").c_str());
  rmdir(XkbDir.c_str());
  XkbDir.clear();
}

// A folder of XKB files that is the system's, except that its rules (under
// the names the server asks for) take the xfree86 key code set. "" on failure.
static std::string MakeXfree86XkbDir() {
  RemoveXkbDir();
  char name[] = "/tmp/hvt_xkb_XXXXXX";
  if (mkdtemp(name) == nullptr) return "";
  XkbDir = name;
  bool made = mkdir((XkbDir + "/rules").c_str(), 0700) == 0;
  for (const char *part : kXkbParts) {
    std::string target = std::string(kSystemXkbDir) + "/" + part;
    made = made && symlink(target.c_str(), (XkbDir + "/" + part).c_str()) == 0;
  }
  for (const char *rules : kRulesNames) {
    FILE *file = made ? std::fopen((XkbDir + "/rules/" + rules).c_str(), "w") : nullptr;
    if (file == nullptr) {
      made = false;
      continue;
    }
    std::fputs("! model = keycodes\n  * = xfree86+aliases(qwerty)\n\n"
               "! model = geometry\n  * = pc(pc105)\n\n"
               "! model layout = symbols\n  * * = pc+%l%(v)+inet(pc105)\n\n"
               "! model = compat\n  * = complete\n\n"
               "! model = types\n  * = complete\n",
               file);
    made = std::fclose(file) == 0 && made;
  }
  if (!made) RemoveXkbDir();
  return XkbDir;
}

#if defined(HVT_HAVE_X11)
// Keeps the evdev key code set but gives the keys' symbols to the codes that
// the xfree86 set has them at; the symbols' evdev codes are left with none.
static bool MoveKeysymsToXfree86(const std::string &display) {
  Display *connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  // Codes 97 to 119, one symbol each: the xfree86 places of the navigation
  // keys, keypad Enter and Divide, right Control and Alt, Pause and Print.
  KeySym keysyms[119 - 97 + 1];
  for (KeySym &keysym : keysyms) keysym = NoSymbol;
  const KeySym places[][2] = {
      {97, XK_Home},     {98, XK_Up},        {99, XK_Prior},  {100, XK_Left},    {102, XK_Right},
      {103, XK_End},     {104, XK_Down},     {105, XK_Next},  {106, XK_Insert},  {107, XK_Delete},
      {108, XK_KP_Enter}, {109, XK_Control_R}, {110, XK_Pause}, {111, XK_Print}, {112, XK_KP_Divide},
      {113, XK_Alt_R},
  };
  for (const KeySym *entry : places) keysyms[entry[0] - 97] = entry[1];
  XChangeKeyboardMapping(connection, 97, 1, keysyms, 119 - 97 + 1);
  KeySym none = NoSymbol;
  XChangeKeyboardMapping(connection, 127, 1, &none, 1);  // Pause's evdev code
  XSync(connection, False);
  bool moved = XKeysymToKeycode(connection, XK_Right) == 102;
  XCloseDisplay(connection);
  return moved;
}

// The name of the server's XKB key code set, "" when none can be read.
static std::string KeycodesName(Display *connection) {
  XkbDescPtr keyboard = XkbAllocKeyboard();
  if (keyboard == nullptr) return "";
  keyboard->device_spec = XkbUseCoreKbd;
  std::string name;
  if (XkbGetNames(connection, XkbKeycodesNameMask, keyboard) == Success && keyboard->names != nullptr &&
      keyboard->names->keycodes != None) {
    char *atom = XGetAtomName(connection, keyboard->names->keycodes);
    if (atom != nullptr) name = atom;
    if (atom != nullptr) XFree(atom);
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return name;
}

static bool HasUnnamedEvdevKeymap(const std::string &display) {
  Display *connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  bool loaded = KeycodesName(connection) == kUnnamed && XKeysymToKeycode(connection, XK_Right) == 114 &&
                XKeysymToKeycode(connection, XK_Home) == 110;
  XCloseDisplay(connection);
  return loaded;
}
#else
static bool MoveKeysymsToXfree86(const std::string &) { return false; }
static bool HasUnnamedEvdevKeymap(const std::string &) { return false; }
#endif

// Loads, with xkbcomp, a keymap of the evdev key codes (the usual US keys)
// whose key code set is named "(unnamed)".
static bool LoadUnnamedEvdevKeymap(const std::string &display) {
  char path[] = "/tmp/hvt_keymap_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  std::string keymap = std::string("xkb_keymap {\n  xkb_keycodes \"") + kUnnamed +
                       "\" { include \"evdev+aliases(qwerty)\" };\n"
                       "  xkb_types { include \"complete\" };\n"
                       "  xkb_compat { include \"complete\" };\n"
                       "  xkb_symbols { include \"pc+us+inet(evdev)\" };\n"
                       "  xkb_geometry { include \"pc(pc105)\" };\n};\n";
  bool written = write(fd, keymap.data(), keymap.size()) == (ssize_t)keymap.size();
  close(fd);
  pid_t pid = written ? SpawnQuiet({"xkbcomp", "-w", "0", path, display}, display) : -1;
  bool loaded = pid > 0 && WaitForChild(pid, kStartWaitMs) == 0;  // a keymap compile, as at the start
  unlink(path);
  return loaded && HasUnnamedEvdevKeymap(display);
}

// ---- the server ---------------------------------------------------------

std::string StartXServer(std::string *error, XKeyNumbering numbering, int repeatDelayMs) {
  StopXServer();
  int fds[2];
  if (pipe(fds) != 0) {
    *error = "no pipe";
    return "";
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  // A held key repeats every 30 ms (the usual period), by default from 200 ms
  // after its press (a shorter first delay, so that the tests wait little).
  // The server keeps its state when its last client leaves (a keymap set
  // before the game connects included).
  std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                                   "640x480x24", "-ardelay", std::to_string(repeatDelayMs), "-arinterval", "30",
                                   "-noreset"};
  if (numbering == XKeysXfree86) {
    std::string dir = MakeXfree86XkbDir();
    if (dir.empty()) {
      close(fds[0]);
      close(fds[1]);
      *error = "no XKB folder for the xfree86 key codes";
      return "";
    }
    args.push_back("-xkbdir");
    args.push_back(dir);
  }
  // Xvfb's own error output, kept to tell why it did not start.
  char errorPath[] = "/tmp/hvt_xvfb_errors_XXXXXX";
  int errorFd = mkstemp(errorPath);
  if (errorFd >= 0) unlink(errorPath);
  ServerPid = SpawnQuiet(args, "", errorFd);
  close(fds[1]);
  long waitedMs = 0;
  std::string number = ServerPid < 0 ? "" : ReadDisplayNumber(fds[0], &waitedMs);
  close(fds[0]);
  if (number.empty()) {
    StopXServer();
    *error = "Xvfb did not start (scripts/setup.sh installs it); waited " + std::to_string(waitedMs) +
             " ms of " + std::to_string(kStartWaitMs) + " ms";
    std::string said = errorFd >= 0 ? TextOfFile(errorFd, 2000) : "";
    *error += said.empty() ? "; it wrote no error" : "; its error output:\n" + said;
  }
  if (errorFd >= 0) close(errorFd);
  if (number.empty()) return "";
  std::string display = ":" + number;
  if (numbering == XKeysMovedToXfree86 && !MoveKeysymsToXfree86(display)) {
    StopXServer();
    *error = "the keys' symbols could not be moved";
    return "";
  }
  if (numbering == XKeysEvdevUnnamed && !LoadUnnamedEvdevKeymap(display)) {
    StopXServer();
    *error = "xkbcomp could not load the keymap (scripts/setup.sh installs it)";
    return "";
  }
  return display;
}

void StopXServer() {
  CloseOtherWindow();
  if (ServerPid > 0) {
    kill(ServerPid, SIGTERM);
    WaitForChild(ServerPid, 3000);  // killed outright when it does not end by then
    ServerPid = -1;
  }
  RemoveXkbDir();
}

#if defined(HVT_HAVE_X11)
static Display *OtherDisplay = nullptr;
static Window OtherWindow = 0;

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
  OtherWindow = window;
  return (unsigned long)window;
}

void CloseOtherWindow() {
  if (OtherDisplay != nullptr) XCloseDisplay(OtherDisplay);
  OtherDisplay = nullptr;
  OtherWindow = 0;
}

// One X event as SDL passes it on (SDL keeps its own copy of the message).
static bool PushWindowSystemEvent(const XEvent &xevent) {
  SDL_SysWMmsg message;
  SDL_zero(message);
  SDL_VERSION(&message.version);
  message.subsystem = SDL_SYSWM_X11;
  message.msg.x11.event = xevent;
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_SYSWMEVENT;
  event.syswm.msg = &message;
  return SDL_PushEvent(&event) == 1;
}

bool PushFocusArrivalWithNoKeysDown(void *sdlWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window *window = (SDL_Window *)sdlWindow;
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XEvent focus;
  memset(&focus, 0, sizeof focus);
  focus.xfocus.type = FocusIn;
  focus.xfocus.display = info.info.x11.display;
  focus.xfocus.window = info.info.x11.window;
  focus.xfocus.mode = NotifyNormal;
  focus.xfocus.detail = NotifyNonlinear;
  XEvent keys;
  memset(&keys, 0, sizeof keys);
  keys.xkeymap.type = KeymapNotify;
  keys.xkeymap.display = info.info.x11.display;
  keys.xkeymap.window = info.info.x11.window;
  return PushWindowSystemEvent(focus) && PushWindowSystemEvent(keys);
}

bool GrabKeyboardInOtherWindow() {
  if (OtherDisplay == nullptr) return false;
  int result = XGrabKeyboard(OtherDisplay, OtherWindow, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  XSync(OtherDisplay, False);
  return result == GrabSuccess;
}

void UngrabKeyboardInOtherWindow() {
  if (OtherDisplay == nullptr) return;
  XUngrabKeyboard(OtherDisplay, CurrentTime);
  XSync(OtherDisplay, False);
}

bool OtherClientReadsKeyDown(const char *keysymName) {
  if (OtherDisplay == nullptr) return false;
  KeyCode code = XKeysymToKeycode(OtherDisplay, XStringToKeysym(keysymName));
  char keys[32];
  XQueryKeymap(OtherDisplay, keys);
  return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}
#else
unsigned long XWindowOfSdlWindow(void *) { return 0; }
unsigned long OpenOtherWindow(const std::string &) { return 0; }
void CloseOtherWindow() {}
bool PushFocusArrivalWithNoKeysDown(void *) { return false; }
bool GrabKeyboardInOtherWindow() { return false; }
void UngrabKeyboardInOtherWindow() {}
bool OtherClientReadsKeyDown(const char *) { return false; }
#endif

int StartXdotool(const std::string &display, const std::string &arguments) {
  std::vector<std::string> args = {"xdotool"};
  std::istringstream words(arguments);
  std::string word;
  while (words >> word) args.push_back(word);
  return SpawnQuiet(args, display);
}

int FinishXdotool(int process) {
  if (process < 0) return -1;
  return WaitForChild(process, kCommandWaitMs);
}

int RunXdotool(const std::string &display, const std::string &arguments) {
  return FinishXdotool(StartXdotool(display, arguments));
}
