#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context. It follows the World's
// Display (resolution, full screen, cursor lock and visibility, sleep time-out) and reports
// back what the player did to it (a resize, Alt+Enter), so Display always tells the truth.
// See FrameRenderer.h for the order of a windowed frame.

#include <string>

struct SDL_Window;
union SDL_Event;

namespace dm {

class Display;

struct WindowOptions {
  std::string title = "Dreadmoor";
  int width = 1280;
  int height = 720;
  bool fullScreen = false;
  bool vsync = true;
  // From the quality level's anti-aliasing when the window opens; a context's samples are
  // fixed for its life, so a later change of level is the renderer's to follow.
  int multisamples = 0;
  std::string iconPath;  // a PNG; empty or unreadable: the system's default icon
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its context current; returns an error text a player can act
  // on (no display, no OpenGL 3.3) or empty.
  std::string Open(const WindowOptions& options);
  bool IsOpen() const { return window_ != nullptr; }

  // Handles the events that concern the window itself (close, resize, focus, Alt+Enter) and
  // returns true when the event was one of them. Focus loss releases the mouse.
  bool HandleEvent(const SDL_Event& event, Display& display);
  bool CloseRequested() const { return closeRequested_; }
  bool HasFocus() const { return focused_; }

  // Brings the window in line with the Display after the game's frame: size, full screen
  // (borderless or exclusive), vsync, cursor, sleep.
  void ApplyDisplay(Display& display);
  // Tells the Display what the screen can show (its modes and the desktop's size).
  void ReadDisplayModes(Display& display) const;
  // The size of the window in screen coordinates (what Display and the mouse use) and of its
  // drawable in pixels (what the renderer draws).
  void Size(int& width, int& height) const;
  void DrawableSize(int& width, int& height) const;
  void Present();

  SDL_Window* handle() const { return window_; }
  bool vsync() const { return vsync_; }

 private:
  void SetFullScreen(bool on, bool exclusive, int width, int height);
  void ApplyCursor(const Display& display);
  void SetIcon(const std::string& path);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool closeRequested_ = false;
  bool focused_ = true;
  bool vsync_ = false;
  // What the window was last set to, to tell the game's requests from the player's changes.
  int appliedWidth_ = 0, appliedHeight_ = 0;
  bool appliedFullScreen_ = false;
  bool appliedExclusive_ = false;
  bool appliedVsync_ = false;
  int appliedSleep_ = 0;
  bool cursorCaptured_ = false, cursorShown_ = true, cursorConfined_ = false;
};

}  // namespace dm
