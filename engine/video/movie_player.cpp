/*
 * Plays one movie at a time out of a single shared state. A play request opens the file and
 * decodes its first frame; from then on the draw pass does the work: it acts on a cancel, decodes
 * up to the frame due by the clock, uploads it when it changed and draws it. Decoding and ending
 * on time both happen while drawing, so without the installed pass a movie neither advances nor
 * finishes. The decoder doubles as the playing flag: it is set exactly while a movie plays.
 */
#include "engine/video/movie_player.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/renderer.hpp"
#include "engine/video/movie_decoder.hpp"

namespace engine {
namespace {

// A quad from the corners in uRect (left, bottom, right, top in clip space), no vertex buffer.
constexpr const char* kVertexShader = R"(#version 330 core
uniform vec4 uRect;
out vec2 vUv;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vUv = vec2(corner.x, 1.0 - corner.y);
  gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";
// Alpha is fixed at 1, so transparency in the movie's pixels has no effect.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uFrame, vUv).rgb, 1.0);
}
)";

}  // namespace

// `shown` is the picture on screen and `next` the one decoded ahead of it, valid only while
// `haveNext` is set. `uploaded` tells whether the texture already holds `shown`.
struct MoviePlayer::State {
  std::vector<MovieRequest> requests;
  bool installed = false;
  int passId = 0;
  // The movie playing now.
  std::unique_ptr<MovieDecoder> decoder;
  std::string path;
  bool cancelOnInput = true;
  // Set by Cancel or the input listener and acted on in Draw. Starting a movie resets it, so a
  // cancel made while nothing plays does not stop the next one.
  bool cancelRequested = false;
  double startedAt = 0.0;
  MovieFrame shown;
  MovieFrame next;
  bool haveNext = false;
  bool uploaded = false;
  int listener = 0;
  Window* listenedTo = nullptr;
  // GL objects, made on first draw.
  GlProgram program;
  GLuint texture = 0;
  GLuint vao = 0;
};

MoviePlayer::State& MoviePlayer::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

void StopListening(MoviePlayer::State& s) {
  // The stored pointer is only compared, and used only if it is still the current window;
  // otherwise it is just forgotten, as that window may be gone.
  if (s.listenedTo != nullptr && s.listenedTo == Window::current()) {
    s.listenedTo->RemoveEventListener(s.listener);
  }
  s.listenedTo = nullptr;
}

void End(MoviePlayer::State& s, const char* how) {
  // Does nothing when no movie plays, so callers need not check first.
  if (!s.decoder) return;
  Debug::Log("Movie " + s.path + " " + how);
  s.decoder.reset();
  s.haveNext = false;
  StopListening(s);
}

// Decodes up to the frame due at `elapsed`; false once the movie has run out.
bool Advance(MoviePlayer::State& s, double elapsed) {
  bool advanced = false;
  // Catches up after a slow frame. With pictures at 0, 0.04, 0.08 and 0.12 s and 0.1 s elapsed,
  // the loop ends with 0.08 in `shown` and 0.12 in `next`. Swapping hands the old picture's pixel
  // memory back to the decoder.
  while (s.haveNext && s.next.time <= elapsed) {
    std::swap(s.shown, s.next);
    advanced = true;
    s.haveNext = s.decoder->Next(s.next);
  }
  // Set once after the loop, so pictures skipped on the way are never uploaded.
  if (advanced) s.uploaded = false;
  if (!s.haveNext && !s.decoder->error().empty()) {
    Debug::LogError(s.decoder->error());
    return false;
  }
  const double frameLength =
      s.decoder->framesPerSecond() > 0.0 ? 1.0 / s.decoder->framesPerSecond() : 0.04;
  // The last picture has no successor to end it, so it stays for one frame length: at 25 frames
  // per second a last picture at 2.0 s is held until 2.04 s. Without a known rate, 0.04 s is used.
  return s.haveNext || elapsed < s.shown.time + frameLength;
}

}  // namespace

void MoviePlayer::PlayFullScreen(const std::string& path, bool cancelOnInput) {
  MoviePlayer::State& s = MoviePlayer::state();
  // Recorded before anything can fail, so the list also holds requests whose file could not be
  // played.
  s.requests.push_back({Time::unscaledTime(), path, cancelOnInput});
  if (Engine::headless()) return;
  // The old movie ends before the new file is opened, so it stops even if the new one cannot be
  // played.
  End(s, "replaced");
  std::filesystem::path file(path);
  if (file.is_relative()) file = std::filesystem::path(Application::streamingAssetsPath()) / file;
  std::string error;
  auto decoder = MovieDecoder::Open(file.string(), error);
  MovieFrame first;
  // Decoding one picture now refuses a file that opens but holds no frames before any playing
  // state is set.
  if (decoder && !decoder->Next(first)) {
    error = decoder->error().empty() ? "movie " + file.string() + ": no frames" : decoder->error();
    decoder.reset();
  }
  if (!decoder) {
    Debug::LogError(error + "; not played");
    return;
  }
  s.decoder = std::move(decoder);
  s.path = path;
  s.cancelOnInput = cancelOnInput;
  s.cancelRequested = false;
  s.startedAt = Time::unscaledTime();
  // The first picture waits in `next` so that Advance shows it when its time comes. Until then
  // `shown` is empty and Draw only paints black.
  s.next = std::move(first);
  s.haveNext = true;
  s.shown = {};
  s.uploaded = false;
  if (Window* window = Window::current(); window != nullptr) {
    s.listenedTo = window;
    s.listener = window->AddEventListener([](const SDL_Event& event) {
      MoviePlayer::State& state = MoviePlayer::state();
      if (!state.cancelOnInput) return;
      if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN ||
          event.type == SDL_KEYDOWN) {
        state.cancelRequested = true;
      }
    });
  }
  Debug::Log("Movie " + path + " playing");
}

bool MoviePlayer::isPlaying() {
  // Stays true after Cancel until the next Draw ends the movie.
  return MoviePlayer::state().decoder != nullptr;
}

void MoviePlayer::Cancel() {
  MoviePlayer::state().cancelRequested = true;
}

void MoviePlayer::Install() {
  MoviePlayer::State& s = MoviePlayer::state();
  if (s.installed) return;
  s.installed = true;
  s.passId = Renderer::AddPass(RenderOrder::Overlay, "movie",
                               [](const RenderFrame& frame) { Draw(frame.width, frame.height); });
}

void MoviePlayer::Uninstall() {
  MoviePlayer::State& s = MoviePlayer::state();
  if (s.installed) Renderer::RemovePass(s.passId);
  s.installed = false;
  End(s, "stopped");
  if (s.texture != 0) glDeleteTextures(1, &s.texture);
  if (s.vao != 0) glDeleteVertexArrays(1, &s.vao);
  // Zeroed names and an empty program make Draw build its GL objects again after a later Install.
  s.texture = s.vao = 0;
  s.program = GlProgram();
}

void MoviePlayer::Draw(int width, int height) {
  MoviePlayer::State& s = MoviePlayer::state();
  if (!s.decoder) return;
  // The listener only flags the cancel: it runs while the window hands out events, where its
  // own removal must wait.
  if (s.cancelRequested) {
    End(s, "cancelled");
    return;
  }
  if (!Advance(s, Time::unscaledTime() - s.startedAt)) {
    End(s, "finished");
    return;
  }
  // Built here because a play request may come without a current GL context, which drawing needs
  // anyway.
  if (s.program.id() == 0) {
    s.program = GlProgram("movie", kVertexShader, kFragmentShader);
    glGenVertexArrays(1, &s.vao);
    glGenTextures(1, &s.texture);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.texture);
  if (!s.uploaded && s.shown.width > 0) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Allocates the texture anew for each upload, so movies of different sizes can share it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.shown.width, s.shown.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, s.shown.rgba.data());
    s.uploaded = true;
  }
  // The clear obeys the scissor rectangle, so with it left on the black would not reach the whole
  // window.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // Comes after the clear, so the window is black while no picture is due, and before the
  // divisions by these sizes.
  if (s.shown.width <= 0 || width <= 0 || height <= 0) return;
  // As large as fits, centred: black bars fill the rest.
  const float scale = std::min(static_cast<float>(width) / static_cast<float>(s.shown.width),
                               static_cast<float>(height) / static_cast<float>(s.shown.height));
  // Half extents in clip space, where 1 is the window's edge. A 1440x1080 movie in a 1920x1080
  // window has scale 1, w 0.75 and h 1, leaving bars 240 pixels wide left and right.
  const float w = static_cast<float>(s.shown.width) * scale / static_cast<float>(width);
  const float h = static_cast<float>(s.shown.height) * scale / static_cast<float>(height);
  s.program.Use();
  glUniform4f(s.program.Uniform("uRect"), -w, -h, w, h);
  glUniform1i(s.program.Uniform("uFrame"), 0);
  glBindVertexArray(s.vao);
  // The shader makes the corners from vertex numbers 0 to 3: left bottom, right bottom, left top,
  // right top. It flips v because the picture's top row comes first in memory.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  Renderer::CountDrawCalls(1, 4);
}

// Gives the live list, not a copy: later requests and ClearRequests change what the caller sees.
const std::vector<MovieRequest>& MoviePlayer::Requests() {
  return MoviePlayer::state().requests;
}

void MoviePlayer::ClearRequests() {
  MoviePlayer::state().requests.clear();
}

}  // namespace engine
