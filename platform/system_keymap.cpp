// Which keys the window system holds down right now, whether or not our
// window has the keyboard focus. SDL forgets the keys when the focus goes and
// learns of a key still held only from its next repeat after the focus comes
// back; the window system itself knows. Under X11 (Xwayland included) its
// keymap answers, when the server numbers its keys as the table below does;
// under any other video driver (dummy, SDL's own Wayland one), or another
// numbering, there is no answer. The server also reports, through SDL's
// window-system events, the keys down at the moment the focus arrives, ahead
// of any key pressed after it. A key pressed in the game's window reads down
// in the keymap only once its key press has been sent to the game: the press
// reaches the game ahead of the keymap's answer.
#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/system_internal.h"

#if defined(HVT_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

struct EvdevScancode {
  uint16_t evdev;
  SDL_Scancode scancode;
};

// Linux input key numbers of the keys the snapshot knows. The X server's
// key codes are these plus 8 under its evdev key codes (every current X
// server, Xwayland included); another numbering (the older xfree86 one of
// the kbd driver, a vendor's) is not read.
static const EvdevScancode kEvdevScancodes[] = {
    {1, SDL_SCANCODE_ESCAPE}, {2, SDL_SCANCODE_1}, {3, SDL_SCANCODE_2}, {4, SDL_SCANCODE_3},
    {5, SDL_SCANCODE_4}, {6, SDL_SCANCODE_5}, {7, SDL_SCANCODE_6}, {8, SDL_SCANCODE_7},
    {9, SDL_SCANCODE_8}, {10, SDL_SCANCODE_9}, {11, SDL_SCANCODE_0}, {12, SDL_SCANCODE_MINUS},
    {13, SDL_SCANCODE_EQUALS}, {14, SDL_SCANCODE_BACKSPACE}, {15, SDL_SCANCODE_TAB},
    {16, SDL_SCANCODE_Q}, {17, SDL_SCANCODE_W}, {18, SDL_SCANCODE_E}, {19, SDL_SCANCODE_R},
    {20, SDL_SCANCODE_T}, {21, SDL_SCANCODE_Y}, {22, SDL_SCANCODE_U}, {23, SDL_SCANCODE_I},
    {24, SDL_SCANCODE_O}, {25, SDL_SCANCODE_P}, {26, SDL_SCANCODE_LEFTBRACKET},
    {27, SDL_SCANCODE_RIGHTBRACKET}, {28, SDL_SCANCODE_RETURN}, {29, SDL_SCANCODE_LCTRL},
    {30, SDL_SCANCODE_A}, {31, SDL_SCANCODE_S}, {32, SDL_SCANCODE_D}, {33, SDL_SCANCODE_F},
    {34, SDL_SCANCODE_G}, {35, SDL_SCANCODE_H}, {36, SDL_SCANCODE_J}, {37, SDL_SCANCODE_K},
    {38, SDL_SCANCODE_L}, {39, SDL_SCANCODE_SEMICOLON}, {40, SDL_SCANCODE_APOSTROPHE},
    {41, SDL_SCANCODE_GRAVE}, {42, SDL_SCANCODE_LSHIFT}, {43, SDL_SCANCODE_BACKSLASH},
    {44, SDL_SCANCODE_Z}, {45, SDL_SCANCODE_X}, {46, SDL_SCANCODE_C}, {47, SDL_SCANCODE_V},
    {48, SDL_SCANCODE_B}, {49, SDL_SCANCODE_N}, {50, SDL_SCANCODE_M}, {51, SDL_SCANCODE_COMMA},
    {52, SDL_SCANCODE_PERIOD}, {53, SDL_SCANCODE_SLASH}, {54, SDL_SCANCODE_RSHIFT},
    {55, SDL_SCANCODE_KP_MULTIPLY}, {56, SDL_SCANCODE_LALT}, {57, SDL_SCANCODE_SPACE},
    {58, SDL_SCANCODE_CAPSLOCK}, {59, SDL_SCANCODE_F1}, {60, SDL_SCANCODE_F2}, {61, SDL_SCANCODE_F3},
    {62, SDL_SCANCODE_F4}, {63, SDL_SCANCODE_F5}, {64, SDL_SCANCODE_F6}, {65, SDL_SCANCODE_F7},
    {66, SDL_SCANCODE_F8}, {67, SDL_SCANCODE_F9}, {68, SDL_SCANCODE_F10},
    {69, SDL_SCANCODE_NUMLOCKCLEAR}, {70, SDL_SCANCODE_SCROLLLOCK}, {71, SDL_SCANCODE_KP_7},
    {72, SDL_SCANCODE_KP_8}, {73, SDL_SCANCODE_KP_9}, {74, SDL_SCANCODE_KP_MINUS},
    {75, SDL_SCANCODE_KP_4}, {76, SDL_SCANCODE_KP_5}, {77, SDL_SCANCODE_KP_6},
    {78, SDL_SCANCODE_KP_PLUS}, {79, SDL_SCANCODE_KP_1}, {80, SDL_SCANCODE_KP_2},
    {81, SDL_SCANCODE_KP_3}, {82, SDL_SCANCODE_KP_0}, {83, SDL_SCANCODE_KP_PERIOD},
    {86, SDL_SCANCODE_NONUSBACKSLASH}, {87, SDL_SCANCODE_F11}, {88, SDL_SCANCODE_F12},
    {89, SDL_SCANCODE_INTERNATIONAL1}, {92, SDL_SCANCODE_INTERNATIONAL4},
    {93, SDL_SCANCODE_INTERNATIONAL2}, {94, SDL_SCANCODE_INTERNATIONAL5},
    {96, SDL_SCANCODE_KP_ENTER}, {97, SDL_SCANCODE_RCTRL}, {98, SDL_SCANCODE_KP_DIVIDE},
    {99, SDL_SCANCODE_PRINTSCREEN}, {100, SDL_SCANCODE_RALT}, {102, SDL_SCANCODE_HOME},
    {103, SDL_SCANCODE_UP}, {104, SDL_SCANCODE_PAGEUP}, {105, SDL_SCANCODE_LEFT},
    {106, SDL_SCANCODE_RIGHT}, {107, SDL_SCANCODE_END}, {108, SDL_SCANCODE_DOWN},
    {109, SDL_SCANCODE_PAGEDOWN}, {110, SDL_SCANCODE_INSERT}, {111, SDL_SCANCODE_DELETE},
    {117, SDL_SCANCODE_KP_EQUALS}, {119, SDL_SCANCODE_PAUSE}, {121, SDL_SCANCODE_KP_COMMA},
    {124, SDL_SCANCODE_INTERNATIONAL3}, {125, SDL_SCANCODE_LGUI}, {126, SDL_SCANCODE_RGUI},
    {127, SDL_SCANCODE_APPLICATION}, {183, SDL_SCANCODE_F13}, {184, SDL_SCANCODE_F14},
    {185, SDL_SCANCODE_F15},
};

static const int kEvdevToX11 = 8;

struct KeysymCode {
  KeySym keysym;
  int evdev;
};

// Keys whose codes differ between the evdev and the xfree86 numbering (Home
// 97, Up 98, Left 100, Right 102, Down 104 there). SDL picks its own key table
// by where keys like these sit, so the keymap is read only when SDL reads the
// keys by the evdev numbering too.
static const KeysymCode kNumberingChecks[] = {
    {XK_Home, 102}, {XK_Up, 103}, {XK_Left, 105}, {XK_Right, 106}, {XK_Down, 108},
};

// XKB key code sets that number the keys otherwise (the xfree86 one of the
// kbd driver, the older vendors' ones).
static const char *const kOtherKeycodeSets[] = {
    "xfree86", "xfree98", "amiga", "ataritt", "digital_vndr", "fujitsu",
    "hp",      "ibm",     "macintosh", "sgi_vndr", "sony",   "sun",
};

// The display whose numbering was last checked, and the answer.
static Display *CheckedDisplay = nullptr;
static int CheckedDisplayIsEvdev = 0;

void ForgetWindowSystemNumbering() {
  CheckedDisplay = nullptr;
  CheckedDisplayIsEvdev = 0;
}

// The name of the server's XKB key code set ("evdev+aliases(qwerty)"), or ""
// when it has none or it cannot be read. A keymap that a Wayland compositor
// hands to Xwayland names it "(unnamed)".
static std::string XkbKeycodesName(Display *display) {
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return "";
  XkbDescPtr keyboard = XkbAllocKeyboard();
  if (keyboard == nullptr) return "";
  keyboard->device_spec = XkbUseCoreKbd;
  std::string name;
  if (XkbGetNames(display, XkbKeycodesNameMask, keyboard) == Success && keyboard->names != nullptr &&
      keyboard->names->keycodes != None) {
    char *atom = XGetAtomName(display, keyboard->names->keycodes);
    if (atom != nullptr) {
      name = atom;
      XFree(atom);
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return name;
}

// 1 when the key code set's name starts from one of the other sets
// ("xfree86+aliases(qwerty)", "sun(type6)").
static int NamesAnotherKeycodeSet(const std::string &name) {
  std::string first = name.substr(0, name.find_first_of("+|(:/"));
  for (const char *set : kOtherKeycodeSets)
    if (first == set) return 1;
  return 0;
}

// 1 when the server numbers its keys the evdev way: the keys above sit where
// that numbering puts them, and the XKB key code set (when it has a name)
// does not name another numbering.
static int UsesEvdevNumbering(Display *display) {
  for (const KeysymCode &check : kNumberingChecks)
    if (XKeysymToKeycode(display, check.keysym) != check.evdev + kEvdevToX11) return 0;
  return !NamesAnotherKeycodeSet(XkbKeycodesName(display));
}

// The game's window on its X server; 0 when it is not an X11 window.
static int MainWindowX11(Display **display, Window *xwindow) {
  SDL_Window *window = GetPlatformWindow();
  if (window == nullptr) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return 1;
}

static Display *MainWindowDisplay() {
  Display *display = nullptr;
  Window xwindow = 0;
  return MainWindowX11(&display, &xwindow) ? display : nullptr;
}

// The display of the game's window when its keys can be read there, else null.
static Display *ReadableDisplay() {
  Display *display = MainWindowDisplay();
  if (display == nullptr) return nullptr;
  if (display != CheckedDisplay) {
    CheckedDisplay = display;
    CheckedDisplayIsEvdev = UsesEvdevNumbering(display);
  }
  return CheckedDisplayIsEvdev ? display : nullptr;
}

// The server's bit vector of keys down (a bit per X key code) by stored key code.
static void DecodeKeyVector(const char keys[32], unsigned char held[256]) {
  memset(held, 0, 256);
  for (const EvdevScancode &entry : kEvdevScancodes) {
    int code = entry.evdev + kEvdevToX11;
    if (code > 255 || (keys[code / 8] & (1 << (code % 8))) == 0) continue;
    uint8_t key = MapScancodeToKeyCode(entry.scancode);
    if (key != 0) held[key] = 1;
  }
}

// The stored key code of an X key code (0 for a key the snapshot does not know).
static uint8_t KeyOfX11Code(unsigned int code) {
  for (const EvdevScancode &entry : kEvdevScancodes)
    if (entry.evdev + kEvdevToX11 == (int)code) return MapScancodeToKeyCode(entry.scancode);
  return 0;
}

// Marks the key of each key press in Xlib's queue; takes none of them.
static Bool NoteQueuedPress(Display *, XEvent *event, XPointer pressed) {
  if (event->type == KeyPress) {
    uint8_t key = KeyOfX11Code(event->xkey.keycode);
    if (key != 0) ((unsigned char *)pressed)[key] = 1;
  }
  return False;
}

void FindQueuedWindowSystemPresses(unsigned char pressed[256]) {
  Display *display = ReadableDisplay();
  if (display == nullptr) return;
  XEvent unused;
  XCheckIfEvent(display, &unused, NoteQueuedPress, (XPointer)pressed);
}

static int KeymapReads = 0;

int CountKeymapReadsForTests() { return KeymapReads; }

int ReadWindowSystemKeys(unsigned char held[256]) {
  Display *display = ReadableDisplay();
  if (display == nullptr) return 0;
  char keys[32];
  XQueryKeymap(display, keys);
  KeymapReads++;
  DecodeKeyVector(keys, held);
  return 1;
}

void WatchWindowSystemEvents() {
  if (MainWindowDisplay() != nullptr) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// The server follows each focus arrival with the keys down at that moment;
// SDL skips the arrivals that a grab makes (a window manager's hotkey) and
// those between a window and its children, and so does this.
int ReadWindowSystemKeyEvent(const SDL_Event &event, unsigned char held[256]) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return kNoKeyEvent;
  const XEvent &xevent = event.syswm.msg->msg.x11.event;
  if (xevent.type == FocusIn) {
    const XFocusChangeEvent &focus = xevent.xfocus;
    Display *display = nullptr;
    Window xwindow = 0;
    if (!MainWindowX11(&display, &xwindow) || focus.window != xwindow) return kNoKeyEvent;
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab) return kNoKeyEvent;
    if (focus.detail == NotifyInferior || focus.detail == NotifyPointer) return kNoKeyEvent;
    return kFocusArrived;
  }
  if (xevent.type != KeymapNotify || ReadableDisplay() == nullptr) return kNoKeyEvent;
  DecodeKeyVector(xevent.xkeymap.key_vector, held);
  return kKeysAtFocus;
}

#else

void ForgetWindowSystemNumbering() {}

int ReadWindowSystemKeys(unsigned char held[256]) {
  (void)held;
  return 0;
}

int CountKeymapReadsForTests() { return 0; }

void FindQueuedWindowSystemPresses(unsigned char pressed[256]) { (void)pressed; }

void WatchWindowSystemEvents() {}

int ReadWindowSystemKeyEvent(const SDL_Event &event, unsigned char held[256]) {
  (void)event;
  (void)held;
  return kNoKeyEvent;
}

#endif
