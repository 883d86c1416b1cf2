/*
 * Opens the SDL window with its OpenGL context and then keeps it and the game's Display in step,
 * in both directions. Open goes from video driver to window to context, and each failure after the
 * driver has started undoes the earlier steps before returning a message. From then on HandleEvent
 * copies what the player did into Display, while ApplyDisplay pushes what the game changed to SDL.
 * Both compare with or update the applied* fields, which hold the last settings made, so a
 * player's change is not sent back as a request and unchanged settings cost no SDL call.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <stb_image.h>

#include "engine/render/Display.h"

namespace dm {

namespace {

std::string NoWindowMessage() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Copied into a string at once, because SDL keeps a single error text that later calls may
  // replace.
  const std::string why = SDL_GetError();
  // A variable that is set but empty counts as unset.
  if ((!x11 || !*x11) && (!wayland || !*wayland))
    return "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
           "run with --headless to play without a window";
  return "cannot open a window (" + why + "); run with --headless to play without a window";
}

std::string NoOpenGlMessage(const std::string& why) {
  return "OpenGL 3.3 is not available here (" + why +
         "); update the graphics driver, or run with --headless to play without a window";
}

// SDL reads these attributes when it creates the window and the context, so this must run before
// SDL_CreateWindow; setting them afterwards would not change an existing window.
void AskForContext(int multisamples) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // Both multisample values are written even for 0, so that a second attempt clears what the first
  // one asked for.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisamples > 0 ? multisamples : 0);
}

}  // namespace

// The context goes before the window it was made for. Open leaves window_ null on each failure and
// has already shut the video subsystem down there, so the window_ test also keeps
// SDL_QuitSubSystem paired with one successful init.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

std::string Window::Open(const WindowOptions& options) {
  // Fingers are touches and also work the widgets as the mouse (SDL's default); the mouse
  // never pretends to be a finger.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return NoWindowMessage();
  // With no display SDL falls back to drivers that draw nowhere; a player would see nothing.
  // They stay available to whoever asks for them by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER=dummy the dummy driver is accepted; with the variable unset, the same
  // driver counts as having no display.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Set after the shutdown, so that NoWindowMessage finds this text as the reason when DISPLAY
    // or WAYLAND_DISPLAY is set.
    SDL_SetError("no display");
    return NoWindowMessage();
  }

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // With multisamples at 4 this tries 4, then 0. With 0 the first pass already ends the loop, so
  // the same request is not made twice.
  for (int samples : {options.multisamples, 0}) {
    AskForContext(samples);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (window_ || samples == 0) break;  // a display without multisampling still gets a window
  }
  if (!window_) {
    // Saved before the shutdown, which could overwrite SDL's error text.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return NoOpenGlMessage(why);
  }
  context_ = SDL_GL_CreateContext(window_);
  int major = 0, minor = 0;
  if (context_) {
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  }
  // The version is compared as one number: 3.2 gives 32 and is refused, 3.3 gives 33 and 4.6 gives
  // 46, which pass.
  if (!context_ || major * 10 + minor < 33) {
    const std::string why = context_ ? "the driver offers " + std::to_string(major) + "." + std::to_string(minor)
                                     : std::string(SDL_GetError());
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return NoOpenGlMessage(why);
  }
  // vsync_ tells whether vsync is really on: it was wanted and the driver accepted the interval.
  // Swap intervals belong to the current context, so this has to follow its creation.
  vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  // This records the outcome, not the wish. If the driver refused, a Display that wants vsync
  // differs from it and ApplyDisplay tries once more.
  appliedVsync_ = vsync_;
  SetIcon(options.iconPath);
  Size(appliedWidth_, appliedHeight_);
  appliedFullScreen_ = options.fullScreen;
  appliedSleep_ = Display::kSystemSleep;
  return {};
}

// Asking stb for 4 channels gives RGBA whatever the file holds, which is what the 32 bits per
// pixel and the row length of w * 4 rely on.
void Window::SetIcon(const std::string& path) {
  if (path.empty()) return;
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) return;  // a missing icon is cosmetic: the window opens all the same
  // The surface borrows the pixels instead of copying them, so they may be freed only after the
  // surface is gone.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
}

// Returns true only for Alt+Enter. Close, size and focus events update the state here and still
// return false.
bool Window::HandleEvent(const SDL_Event& event, Display& display) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      return false;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // The player (or the window manager) decided the size: the game reads it from Display.
        Size(appliedWidth_, appliedHeight_);
        // Display and the applied size get the same numbers, so the next ApplyDisplay sees no
        // difference and does not resize the window again.
        display.width = appliedWidth_;
        display.height = appliedHeight_;
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused_ = false;
        ApplyCursor(display);  // give the mouse back to the desktop
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // The mouse is not taken back here; the next ApplyDisplay does it through ApplyCursor, if
        // the game still wants it.
        focused_ = true;
      }
      return false;
    case SDL_KEYDOWN:
      // Key repeats are ignored, or holding the keys down would flip the mode back and forth.
      if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) && !event.key.repeat) {
        display.fullScreen = !display.fullScreen;
        SetFullScreen(display.fullScreen, display.exclusiveFullScreen, display.width, display.height);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Width and height matter only for exclusive mode. Both applied flags are updated here, so a
// switch made by Alt+Enter is not repeated by ApplyDisplay.
void Window::SetFullScreen(bool on, bool exclusive, int width, int height) {
  // Borderless covers the desktop at its own resolution: no mode switch, so leaving it
  // restores the desktop exactly. Exclusive switches to the display's mode nearest the chosen
  // size (SDL gives the desktop back on leaving).
  Uint32 flags = on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  if (on && exclusive) {
    SDL_DisplayMode wanted{}, closest{};
    wanted.w = width;
    wanted.h = height;
    const int index = SDL_GetWindowDisplayIndex(window_);
    // A negative index means SDL could not tell the display, and the first one is used. If no mode
    // fits, the window keeps the display mode it had.
    if (SDL_GetClosestDisplayMode(index < 0 ? 0 : index, &wanted, &closest)) SDL_SetWindowDisplayMode(window_, &closest);
    flags = SDL_WINDOW_FULLSCREEN;
  }
  SDL_SetWindowFullscreen(window_, flags);
  appliedFullScreen_ = on;
  appliedExclusive_ = exclusive;
}

void Window::ReadDisplayModes(Display& display) const {
  const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
  display.displayModes.clear();
  // On failure the count is negative, so the loop does not run and the list stays empty.
  for (int i = 0, n = SDL_GetNumDisplayModes(index); i < n; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(index, i, &mode) != 0) continue;
    const glm::ivec2 size{mode.w, mode.h};
    // The same size comes once per refresh rate and pixel format.
    if (std::find(display.displayModes.begin(), display.displayModes.end(), size) == display.displayModes.end())
      display.displayModes.push_back(size);
  }
  // Sorted by width, then height: 1280x720, 1280x1024, 1920x1080.
  std::sort(display.displayModes.begin(), display.displayModes.end(),
            [](const glm::ivec2& a, const glm::ivec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(index, &desktop) == 0) display.desktopSize = {desktop.w, desktop.h};
}

// Full screen is settled first because the size step below depends on appliedFullScreen_: a window
// that leaves full screen in this call can take its new size in the same call. Exclusive mode is
// compared only while full screen is wanted, since it means nothing in a window.
void Window::ApplyDisplay(Display& display) {
  if (display.fullScreen != appliedFullScreen_ || (display.fullScreen && display.exclusiveFullScreen != appliedExclusive_))
    SetFullScreen(display.fullScreen, display.exclusiveFullScreen, display.width, display.height);
  if (display.vsync != appliedVsync_) {
    vsync_ = SDL_GL_SetSwapInterval(display.vsync ? 1 : 0) == 0 && display.vsync;
    // The request is stored even if the driver refused it; otherwise the call would be repeated
    // each frame. vsync_ keeps the real result.
    appliedVsync_ = display.vsync;
  }
  if (!appliedFullScreen_ && (display.width != appliedWidth_ || display.height != appliedHeight_)) {
    SDL_SetWindowSize(window_, display.width, display.height);
    appliedWidth_ = display.width;
    appliedHeight_ = display.height;
  }
  if (display.sleepTimeout != appliedSleep_) {
    // SDL can only allow or block the screen saver, so any value other than kNeverSleep leaves the
    // time-out to the system.
    if (display.sleepTimeout == Display::kNeverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
    appliedSleep_ = display.sleepTimeout;
  }
  ApplyCursor(display);
}

void Window::ApplyCursor(const Display& display) {
  // A window in the background never holds the mouse, whatever the game asked for.
  const bool capture = focused_ && display.cursorLock == CursorLock::Locked;
  const bool confine = focused_ && display.cursorLock == CursorLock::Confined;
  // A locked cursor is hidden even when cursorVisible is true. Once focus is lost, capture and
  // confine are both false and show is true, so the desktop gets a free, visible pointer.
  const bool show = !focused_ || (display.cursorVisible && !capture);
  if (capture != cursorCaptured_) {
    SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
    cursorCaptured_ = capture;
  }
  if (confine != cursorConfined_) {
    SDL_SetWindowGrab(window_, confine ? SDL_TRUE : SDL_FALSE);
    cursorConfined_ = confine;
  }
  if (show != cursorShown_) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    cursorShown_ = show;
  }
}

void Window::Size(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }
void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
void Window::Present() { SDL_GL_SwapWindow(window_); }

}  // namespace dm
