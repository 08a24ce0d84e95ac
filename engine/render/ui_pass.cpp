/*
 * Draws the canvases as indexed triangles from one vertex and one index buffer that are refilled
 * for each list. The constructor builds the GL objects and registers a pass; each frame that pass
 * calls Draw, which rebuilds `list_` and gives it to Submit. Submit can also be called directly
 * with another list, and it sets the GL state it relies on itself, as an earlier pass may have
 * left any state behind.
 */
#include "engine/render/ui_pass.hpp"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/gl_program.hpp"
#include "engine/render/gl_texture_cache.hpp"
#include "engine/ui/canvas_renderer.hpp"

namespace engine {
namespace {

// Positions are pixels with y upwards: (0, 0) lands on the lower left corner (-1, -1), and in a
// frame 800 wide x = 400 lands on 0.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = uv;
  vColor = color;
  gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D picture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(picture, vUv);
}
)";

}  // namespace

// Members are initialised in the order they are declared, so `program` must stay above the uniform
// locations that are looked up in it.
struct UiPass::Gl {
  GlProgram program{"ui", kVertexShader, kFragmentShader};
  int screenUniform = program.Uniform("screen");
  int pictureUniform = program.Uniform("picture");
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ebo = 0;
  GlTextureCache textures;

  Gl() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The vertex array records the element buffer bound while it is bound, and each attribute
    // pointer records the current GL_ARRAY_BUFFER. Both buffers must therefore be bound after the
    // array and before the pointers are set.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Four bytes per colour, normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
    glBindVertexArray(0);
  }
  ~Gl() {
    glDeleteBuffers(1, &ebo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
  }
};

// The pass keeps `this`, so the object must stay at one address; copying is deleted for that
// reason too.
UiPass::UiPass(Font& font) : font_(font), gl_(std::make_unique<Gl>()) {
  passId_ =
      Renderer::AddPass(RenderOrder::Ui, "ui", [this](const RenderFrame& frame) { Draw(frame); });
}

// The pass goes before the members are destroyed, so no later frame can call Draw on a dead
// object.
UiPass::~UiPass() {
  Renderer::RemovePass(passId_);
}

void UiPass::Draw(const RenderFrame& frame) {
  list_.Clear();
  CanvasRenderer::Build({frame.width, frame.height}, &list_, nullptr, font_);
  Submit(list_, frame.width, frame.height);
}

void UiPass::Submit(const UiDrawList& list, int width, int height) {
  if (list.commands().empty()) {
    gl_->textures.Collect();
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1.0 gives 0.5
  // + 0.5 = 1.0, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_->program.Use();
  glUniform2f(gl_->screenUniform, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(gl_->pictureUniform, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gl_->vao);
  // Orphaning the buffers each frame lets the driver hand out fresh storage instead of waiting.
  glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  // The index only moves forward across all commands. With textures A, B and commands using A, A,
  // B it stands at 0, 0, 1, so commands must keep the list's order.
  std::size_t textureIndex = 0;
  const auto& textures = list.textures();
  for (const UiDrawCommand& command : list.commands()) {
    // Commands name their textures in the order the list holds them.
    while (textureIndex < textures.size() && textures[textureIndex].get() != command.texture) {
      ++textureIndex;
    }
    const std::shared_ptr<Texture2D>& texture =
        textureIndex < textures.size() ? textures[textureIndex] : std::shared_ptr<Texture2D>();
    glBindTexture(GL_TEXTURE_2D, gl_->textures.Get(texture));
    // The last argument is a byte offset into the index buffer: firstIndex 6 means byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(command.firstIndex * sizeof(std::uint32_t)));
  }
  Renderer::CountDrawCalls(static_cast<int>(list.commands().size()),
                           static_cast<int>(list.vertices().size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  gl_->textures.Collect();
}

}  // namespace engine
