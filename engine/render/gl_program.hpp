// GlProgram: a linked GLSL 3.30 core program from vertex and fragment source, owned (RAII).
// Compile and link failures throw std::runtime_error carrying the driver's log, naming the
// program, so a broken shader is one clear error line.
#pragma once

#include <string>
#include <vector>

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  [[nodiscard]] unsigned id() const { return id_; }
  // -1 for a uniform the program does not use.
  [[nodiscard]] int Uniform(const char* name) const;
  void Use() const;

 private:
  unsigned id_ = 0;
};

// The back buffer's pixels as RGBA8 rows, top row first (GL reads bottom-up).
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};
[[nodiscard]] FramePixels ReadFramePixels(int width, int height);

}  // namespace engine
