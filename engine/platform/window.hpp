// Window: the game's window and its OpenGL 3.3 core context (SDL2, functions through libepoxy).
// One window at a time; Open says in one line why there is none (no display, no GL 3.3), so the
// caller can fall back to a headless run instead of aborting. Events are handed to listeners
// (input, the debug overlay) in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace engine {

// The window's icon: RGBA8 pixels, rows top to bottom; an empty one keeps the desktop's default.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowSettings {
  int width = 1280;  // landscape by default, as the phone layouts are drawn
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // tests draw into a window nobody looks at
  std::string title = "Robocity";
  WindowIcon icon;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

class Window {
 public:
  using EventListener = std::function<void(const SDL_Event& event)>;

  // Null with a one-line reason in `error` when no window can be had.
  [[nodiscard]] static std::unique_ptr<Window> Open(const WindowSettings& settings,
                                                    std::string& error);
  // The open window, or null.
  [[nodiscard]] static Window* current();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every waiting event to the listeners; false once the window was asked to close.
  bool PollEvents();
  // Shows the frame drawn into the back buffer (waits for the display's refresh with vsync).
  void Present();
  // Vsync is refused by some drivers; the result says whether it is on.
  bool SetVsync(bool on);
  void Resize(int width, int height);
  // Fullscreen on the desktop's own resolution, or back to the window it was.
  void ToggleFullscreen();
  [[nodiscard]] bool fullscreen() const;
  // The mouse held by the window for looking round (hidden, reporting only its moves), or free.
  void CaptureMouse(bool captured);
  [[nodiscard]] bool mouseCaptured() const { return mouseCaptured_; }

  // Size of the back buffer in pixels (what GL draws into).
  [[nodiscard]] PixelSize drawableSize() const;
  [[nodiscard]] bool closeRequested() const { return closeRequested_; }
  // Whether presenting waits for the display (some drivers, Xvfb among them, never do).
  [[nodiscard]] bool vsync() const { return vsync_; }
  [[nodiscard]] SDL_Window* native() const { return window_; }
  [[nodiscard]] void* glContext() const { return context_; }
  // "4.5 (Core Profile) Mesa ... | llvmpipe", for the log and the debug overlay.
  [[nodiscard]] const std::string& glDescription() const { return glDescription_; }

  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool closeRequested_ = false;
  bool vsync_ = false;
  bool mouseCaptured_ = false;
  std::string glDescription_;
  struct Listener {
    int id;
    EventListener call;
  };
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace engine
