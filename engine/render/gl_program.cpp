/*
 * Builds GL programs from source and reads the drawn frame back into memory. The constructor
 * compiles both shaders through Compile, links them and keeps only the program name; whatever was
 * created before a failure is deleted before the exception leaves. Name 0 stands for "no program",
 * which is what default construction and moving away leave behind. All of it needs a current GL
 * context, the destructor of a non-empty program included.
 */
#include "engine/render/gl_program.hpp"

#include <epoxy/gl.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing NUL and is 0 when there is no log, so at least one byte
  // is kept; returning through c_str drops the padding.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log.c_str();
}

GLuint Compile(const std::string& name, GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::string log = ShaderLog(shader);
    glDeleteShader(shader);
    throw std::runtime_error("shader program \"" + name +
                             "\": " + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(const std::string& name, const char* vertexSource,
                     const char* fragmentSource) {
  GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  try {
    fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the vertex shader
    // must be released here.
    glDeleteShader(vertex);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vertex);
  glAttachShader(id_, fragment);
  glLinkProgram(id_);
  // An attached shader is only marked for deletion, so it goes away together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(id_, length, nullptr, log.data());
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error("shader program \"" + name + "\" does not link: " + log.c_str());
  }
}

GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    // The program held so far is released before the other's is taken over; the check above keeps
    // self-assignment from deleting the program it should keep.
    if (id_ != 0) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

int GlProgram::Uniform(const char* name) const {
  return glGetUniformLocation(id_, name);
}

void GlProgram::Use() const {
  glUseProgram(id_);
}

// Reads from the framebuffer bound for reading, so call it after drawing and before Present, since
// a swap leaves the back buffer's contents undefined. A size of zero or less gives a frame without
// pixels.
FramePixels ReadFramePixels(int width, int height) {
  FramePixels frame{width, height, {}};
  if (width <= 0 || height <= 0) return frame;
  std::vector<unsigned char> bottomUp(static_cast<std::size_t>(width) * height * 4);
  // Keeps rows tightly packed whatever was set before: with an alignment of 8, a row 3 pixels wide
  // would take 16 bytes instead of 12 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  frame.rgba.resize(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // Turns the rows over: at height 3, output row 0 comes from GL row 2, row 1 from row 1 and row
    // 2 from row 0.
    std::memcpy(frame.rgba.data() + static_cast<std::size_t>(y) * row,
                bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
  }
  return frame;
}

}  // namespace engine
