/*
 * Draws the world as a list of instanced batches, with the GL objects it needs made on demand and
 * kept in one shared State. Draw asks the queue for the main camera's list, has Prepare build
 * programs and buffers on the first frame with a camera, brings changed meshes and textures to the
 * GPU, and issues one call per batch, into a smaller frame that is then stretched when the quality
 * setting scales the picture down. An optional overdraw measurement brackets the batches and is
 * read back in a later frame.
 */
#include "engine/render/world_pass.hpp"

#include <epoxy/gl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/core/time.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/graphics_quality.hpp"
#include "engine/render/renderer.hpp"

namespace engine {
namespace {

// The attributes are 16 floats of model matrix, 4 of colour and 4 of texture rectangle: 24 floats
// of 4 bytes, 96 in all. MeshOnGpu computes its offsets from that order, so a field added or moved
// in MeshInstance needs the attribute setup changed with it.
static_assert(std::is_standard_layout_v<MeshInstance> && sizeof(MeshInstance) == 96,
              "the instance attributes below read MeshInstance as 24 packed floats");

// Shaders come in variants, lit or not and textured or not, and each passes on only what its
// fragments use: under a software renderer every value handed on costs setup per triangle.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aUvRect;
uniform mat4 uViewProjection;
#if LIT
out vec3 vWorld;
out vec3 vNormal;
#endif
#if TEXTURED
out vec2 vUv;
#endif
out vec4 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
#if LIT
  vWorld = world.xyz;
  // The normal matrix up to scale (the fragments normalise it): the model's cofactors, turned
  // back out for a mirrored model.
  vec3 c0 = aModel[0].xyz, c1 = aModel[1].xyz, c2 = aModel[2].xyz;
  mat3 cofactors = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  vNormal = sign(dot(c0, cofactors[0])) * (cofactors * aNormal);
#endif
#if TEXTURED
  vUv = aUvRect.xy + aUv * aUvRect.zw;
#endif
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Texture rows are stored top row first, so v is turned over when sampling.
constexpr const char* kMeshFragmentShader = R"(
#if LIT
in vec3 vWorld;
in vec3 vNormal;
#endif
#if TEXTURED
in vec2 vUv;
#endif
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectional[4];
uniform vec3 uDirectionalColor[4];
uniform int uPointCount;
uniform vec4 uPoint[8];
uniform vec3 uPointColor[8];
out vec4 fragColor;
void main() {
#if TEXTURED
  vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#else
  vec4 base = vColor;
#endif
#if LIT
  vec3 n = normalize(vNormal);
  vec3 light = uAmbient;
  for (int i = 0; i < uDirectionalCount; ++i) {
    light += uDirectionalColor[i] * max(dot(n, -uDirectional[i]), 0.0);
  }
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPoint[i].xyz - vWorld;
    float distance = length(toLight);
    float fade = clamp(1.0 - distance / max(uPoint[i].w, 1e-4), 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, toLight / max(distance, 1e-4)), 0.0) * fade * fade;
  }
  fragColor = vec4(base.rgb * light, base.a);
#else
  fragColor = base;
#endif
}
)";

// GLSL wants #version before anything else, so the sources that go through here carry no #version
// line and get it together with the two switches. Variant(kVertexShader, false, true) starts with
// "#version 330 core", "#define LIT 0" and "#define TEXTURED 1". Vertex and fragment source must
// be given the same switches, or their in and out variables do not match.
std::string Variant(const char* source, bool lit, bool textured) {
  return std::string("#version 330 core\n#define LIT ") + (lit ? "1" : "0") +
         "\n#define TEXTURED " + (textured ? "1" : "0") + "\n" + source;
}

// The default sprite shader: picture times colour, fully transparent texels left out so they do
// not hide what lies behind them in the depth buffer.
constexpr const char* kSpriteFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 base = vColor * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
  if (base.a < 0.004) discard;
  fragColor = base;
}
)";

// Counts the pixels the world covered: one triangle over the whole picture, drawn where the
// stencil buffer was marked, with colour writes off.
constexpr const char* kCoverVertexShader = R"(#version 330 core
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

constexpr const char* kCoverFragmentShader = R"(#version 330 core
out vec4 fragColor;
void main() {
  fragColor = vec4(0.0);
}
)";

// One mesh's copy on the GPU. The weak pointer leaves the mesh's lifetime to its owners and tells
// DropUnused when the copy can go; vao 0 means nothing has been uploaded, and version is the mesh
// version the buffers were filled from.
struct GpuMesh {
  std::weak_ptr<Mesh> source;
  std::uint64_t version = 0;
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  std::weak_ptr<Texture2D> source;
  std::uint64_t revision = 0;
  GLuint name = 0;
};

}  // namespace

// What the pass keeps between frames. The maps are keyed by raw address, which a new object may
// reuse after the old one dies, so a hit counts only together with the weak pointer and the
// version or revision stored in the entry.
struct WorldPass::State {
  bool installed = false;
  int passId = 0;
  // Set at the end of Prepare, once the GL objects exist; Uninstall and lastOverdraw leave them
  // alone while it is false.
  bool ready = false;
  bool broken = false;  // the shaders did not build: said once, then the world is not drawn
  GlProgram meshPrograms[2][2];  // [lit][textured]
  GlProgram sprite;
  GLuint instanceBuffer = 0;
  GLuint white = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture2D*, GpuTexture> textures;
  RenderQueue queue;
  WorldPassStats stats;
  long frames = 0;
  // The smaller picture the world is drawn into below full resolution.
  GLuint scaledFrame = 0;
  GLuint scaledColour = 0;
  GLuint scaledDepth = 0;
  int scaledWidth = 0;
  int scaledHeight = 0;
  // The overdraw measurement: asked for, in flight (its two queries), and the last one read.
  bool measure = false;
  bool measuring = false;
  long measuredFrame = -1;
  GlProgram cover;
  GLuint coverArray = 0;
  GLuint fragmentsQuery = 0;
  GLuint coveredQuery = 0;
  Overdraw overdraw;
};

WorldPass::State& WorldPass::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

namespace {

void FreeScaledFrame(WorldPass::State& s) {
  glDeleteFramebuffers(1, &s.scaledFrame);
  glDeleteRenderbuffers(1, &s.scaledColour);
  glDeleteRenderbuffers(1, &s.scaledDepth);
  s.scaledFrame = s.scaledColour = s.scaledDepth = 0;
  s.scaledWidth = s.scaledHeight = 0;
}

// Binds a frame of width x height for the world to draw into (made or remade when the size
// changes); false when the driver refuses one, and the world is then drawn at full size.
bool BindScaledFrame(WorldPass::State& s, int width, int height) {
  // Storage has a fixed size, so a change of width or height means new renderbuffers. Depth and
  // stencil share one buffer, and the stencil half is what the overdraw measurement marks.
  if (s.scaledFrame == 0 || s.scaledWidth != width || s.scaledHeight != height) {
    FreeScaledFrame(s);
    glGenFramebuffers(1, &s.scaledFrame);
    glGenRenderbuffers(1, &s.scaledColour);
    glGenRenderbuffers(1, &s.scaledDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.scaledColour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, s.scaledDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, s.scaledFrame);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              s.scaledColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              s.scaledDepth);
    s.scaledWidth = width;
    s.scaledHeight = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.scaledFrame);
  // A refused frame is freed and the default one bound again, so the caller can go on at full
  // size; as scaledFrame is then 0, the next call tries anew.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    FreeScaledFrame(s);
    return false;
  }
  glViewport(0, 0, width, height);
  return true;
}

void FreeMesh(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vertices);
  glDeleteBuffers(1, &m.indices);
  m = {};
}

void Prepare(WorldPass::State& s) {
  if (s.ready) return;
  try {
    for (int lit = 0; lit < 2; ++lit) {
      for (int textured = 0; textured < 2; ++textured) {
        s.meshPrograms[lit][textured] =
            GlProgram("world meshes", Variant(kVertexShader, lit != 0, textured != 0).c_str(),
                      Variant(kMeshFragmentShader, lit != 0, textured != 0).c_str());
      }
    }
    s.sprite = GlProgram("world sprites", Variant(kVertexShader, false, true).c_str(),
                         kSpriteFragmentShader);
    s.cover = GlProgram("world coverage", kCoverVertexShader, kCoverFragmentShader);
  } catch (...) {
    // Marked before the error goes on to the caller, so that later draws return early instead of
    // compiling the same shaders every frame.
    s.broken = true;
    throw;
  }
  glGenBuffers(1, &s.instanceBuffer);
  glGenVertexArrays(1, &s.coverArray);
  glGenQueries(1, &s.fragmentsQuery);
  glGenQueries(1, &s.coveredQuery);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  s.ready = true;
}

// The mesh's vertex array: its own vertices and indices, and the shared instance buffer for the
// per-instance attributes.
GpuMesh& MeshOnGpu(WorldPass::State& s, const std::shared_ptr<Mesh>& mesh) {
  // operator[] makes an empty entry for a mesh not seen before; its vao of 0 sends it on to the
  // upload. The reference stays valid while other meshes are added, since unordered_map does not
  // move its elements.
  GpuMesh& m = s.meshes[mesh.get()];
  // The copy is reused while the version matches and the mesh it was made from still lives; an
  // expired pointer here means the address now belongs to another mesh.
  if (m.vao != 0 && m.version == mesh->version() && !m.source.expired()) return m;
  if (m.vao != 0) FreeMesh(m);
  m.source = mesh;
  m.version = mesh->version();
  std::vector<float> interleaved;
  interleaved.reserve(static_cast<std::size_t>(mesh->vertexCount()) * 8);
  for (int i = 0; i < mesh->vertexCount(); ++i) {
    const Vector3 p = mesh->vertices()[i], n = mesh->normals()[i];
    const Vector2 uv = mesh->uv()[i];
    // Position, normal and texture coordinate side by side, 8 floats or 32 bytes a vertex: the
    // normal starts at byte 12 and the coordinate at byte 24, as the pointers below say.
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
               interleaved.data(), GL_STATIC_DRAW);
  constexpr GLsizei kStride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));
  glGenBuffers(1, &m.indices);
  // The index buffer binding belongs to the vertex array, so it is made while m.vao is bound; the
  // draw call then finds it through the array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh->triangles().size() * sizeof(std::uint32_t)),
               mesh->triangles().data(), GL_STATIC_DRAW);
  m.indexCount = static_cast<GLsizei>(mesh->triangles().size());

  // glVertexAttribPointer stores the buffer bound at that moment. Draw refills this one buffer for
  // each batch, and the mesh's array sees the new data because the buffer's name stays the same; a
  // new buffer would need the arrays rebuilt.
  glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
  constexpr GLsizei kInstanceStride = sizeof(MeshInstance);
  // Model matrix columns (3..6), colour (7), texture rectangle (8).
  for (GLuint i = 0; i < 6; ++i) {
    // i = 0 to 3 give the matrix columns at bytes 0, 16, 32 and 48; i = 4 gives location 7 at byte
    // 64 and i = 5 location 8 at byte 80.
    const GLuint location = 3 + i;
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<const void*>(i * 4 * sizeof(float)));
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
  return m;
}

GLuint TextureOnGpu(WorldPass::State& s, const std::shared_ptr<Texture2D>& texture) {
  if (!texture) return s.white;
  GpuTexture& t = s.textures[texture.get()];
  // A picture changed since it was copied (a texture drawn into, a new frame) is copied again.
  if (t.name != 0 && t.source.lock() == texture && t.revision == texture->revision()) {
    return t.name;
  }
  if (t.name == 0) glGenTextures(1, &t.name);
  t.source = texture;
  t.revision = texture->revision();
  glBindTexture(GL_TEXTURE_2D, t.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texture->pixels().data());
  // Filter and wrap modes are set along with a copy and not on the early return above, so a
  // changed mode takes hold at the next upload.
  const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  const GLint wrap = texture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return t.name;
}

// GPU copies whose mesh or texture is gone; looked at now and then, not every frame.
void DropUnused(WorldPass::State& s) {
  // Runs on the 120th counted draw, the 240th and so on; the copy of a dead mesh or texture can
  // stay that long.
  if (++s.frames % 120 != 0) return;
  for (auto it = s.meshes.begin(); it != s.meshes.end();) {
    if (it->second.source.expired()) {
      FreeMesh(it->second);
      it = s.meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = s.textures.begin(); it != s.textures.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = s.textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Packs the lights into flat arrays and sets them on program, which must be in use, as glUniform
// acts on the current program. The arrays hold kMaxDirectionalLights and kMaxPointLights entries
// and the loop does not count against them, so the list must stay within those limits.
void SetLights(const GlProgram& program, const DrawList& list) {
  float directional[RenderQueue::kMaxDirectionalLights * 3] = {};
  float directionalColor[RenderQueue::kMaxDirectionalLights * 3] = {};
  float point[RenderQueue::kMaxPointLights * 4] = {};
  float pointColor[RenderQueue::kMaxPointLights * 3] = {};
  int directionalCount = 0, pointCount = 0;
  for (const LightData& light : list.lights) {
    if (light.type == LightType::Directional) {
      float* d = directional + directionalCount * 3;
      float* c = directionalColor + directionalCount * 3;
      d[0] = light.vector.x, d[1] = light.vector.y, d[2] = light.vector.z;
      c[0] = light.radiance.r, c[1] = light.radiance.g, c[2] = light.radiance.b;
      ++directionalCount;
    } else {
      float* p = point + pointCount * 4;
      float* c = pointColor + pointCount * 3;
      p[0] = light.vector.x, p[1] = light.vector.y, p[2] = light.vector.z, p[3] = light.range;
      c[0] = light.radiance.r, c[1] = light.radiance.g, c[2] = light.radiance.b;
      ++pointCount;
    }
  }
  glUniform3f(program.Uniform("uAmbient"), list.ambient.r, list.ambient.g, list.ambient.b);
  glUniform1i(program.Uniform("uDirectionalCount"), directionalCount);
  glUniform3fv(program.Uniform("uDirectional"), RenderQueue::kMaxDirectionalLights, directional);
  glUniform3fv(program.Uniform("uDirectionalColor"), RenderQueue::kMaxDirectionalLights,
               directionalColor);
  glUniform1i(program.Uniform("uPointCount"), pointCount);
  glUniform4fv(program.Uniform("uPoint"), RenderQueue::kMaxPointLights, point);
  glUniform3fv(program.Uniform("uPointColor"), RenderQueue::kMaxPointLights, pointColor);
}

// Reads the measurement in flight once the GPU has finished it (or at once with `wait`).
void ReadOverdraw(WorldPass::State& s, bool wait) {
  if (!s.measuring) return;
  if (!wait) {
    GLuint available = 0;
    // Asking about the second query is enough: GL finishes queries of one kind in the order they
    // were issued.
    glGetQueryObjectuiv(s.coveredQuery, GL_QUERY_RESULT_AVAILABLE, &available);
    if (available == 0) return;
  }
  GLuint64 fragments = 0, covered = 0;
  glGetQueryObjectui64v(s.fragmentsQuery, GL_QUERY_RESULT, &fragments);
  glGetQueryObjectui64v(s.coveredQuery, GL_QUERY_RESULT, &covered);
  s.overdraw = {static_cast<long long>(fragments), static_cast<long long>(covered),
                s.measuredFrame};
  s.measuring = false;
}

// Every fragment that passes the depth test marks its pixel in the stencil buffer and is counted.
void BeginOverdraw(WorldPass::State& s) {
  // The clear in Draw has set the stencil to 0, so after the batches it is 1 just where some
  // fragment passed. Two opaque quads over the same 100 pixels count 200 fragments drawn back to
  // front and 100 drawn front to back; the covered pixels are 100 either way.
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glBeginQuery(GL_SAMPLES_PASSED, s.fragmentsQuery);
}

// Closes the fragment count, then draws one triangle over the picture that passes only where the
// stencil is 1, under the second query. It must run while the frame holding the stencil marks is
// still bound, so Draw calls it before the stretch. It leaves depth test and culling off.
void EndOverdraw(WorldPass::State& s) {
  glEndQuery(GL_SAMPLES_PASSED);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glStencilFunc(GL_EQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  s.cover.Use();
  // The corners come from gl_VertexID, (-1, -1), (3, -1) and (-1, 3), so the array has no
  // attributes; the core profile still needs one bound to draw.
  glBindVertexArray(s.coverArray);
  glBeginQuery(GL_SAMPLES_PASSED, s.coveredQuery);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEndQuery(GL_SAMPLES_PASSED);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_STENCIL_TEST);
  // From here until ReadOverdraw has the results, Draw starts no new measurement, which would
  // overwrite these queries.
  s.measuring = true;
  s.measuredFrame = static_cast<long>(Time::frameCount());
}

}  // namespace

void WorldPass::Install() {
  WorldPass::State& s = WorldPass::state();
  if (s.installed) return;
  s.installed = true;
  s.passId = Renderer::AddPass(RenderOrder::World, "world",
                               [](const RenderFrame& frame) { Draw(frame.width, frame.height); });
}

void WorldPass::Uninstall() {
  WorldPass::State& s = WorldPass::state();
  if (s.installed) Renderer::RemovePass(s.passId);
  s.installed = false;
  if (!s.ready) return;
  for (auto& [mesh, gpu] : s.meshes) FreeMesh(gpu);
  for (auto& [texture, gpu] : s.textures) glDeleteTextures(1, &gpu.name);
  s.meshes.clear();
  s.textures.clear();
  glDeleteBuffers(1, &s.instanceBuffer);
  glDeleteTextures(1, &s.white);
  glDeleteVertexArrays(1, &s.coverArray);
  glDeleteQueries(1, &s.fragmentsQuery);
  glDeleteQueries(1, &s.coveredQuery);
  s.instanceBuffer = s.white = s.coverArray = s.fragmentsQuery = s.coveredQuery = 0;
  // A measurement in flight is gone with its queries; left set, the flag would make ReadOverdraw
  // ask for a result that no longer exists.
  s.measuring = false;
  s.cover = GlProgram();
  FreeScaledFrame(s);
  for (auto& row : s.meshPrograms) {
    for (GlProgram& program : row) program = GlProgram();
  }
  s.sprite = GlProgram();
  s.ready = false;
  s.broken = false;
}

void WorldPass::Draw(int width, int height) {
  WorldPass::State& s = WorldPass::state();
  // Cleared before the early return, so a frame without a camera reports zeros.
  s.stats = {};
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  s.queue.SetPictureHeight(GraphicsQuality::Scaled(height));
  const DrawList& list = s.queue.CollectMain(aspect);
  if (!list.hasCamera || s.broken) return;
  Prepare(s);
  const int drawWidth = GraphicsQuality::Scaled(width);
  const int drawHeight = GraphicsQuality::Scaled(height);
  // BindScaledFrame is tried only when one side shrinks, since it leaves its frame bound; from
  // here on, scaled says which frame the batches go to.
  const bool scaled =
      (drawWidth < width || drawHeight < height) && BindScaledFrame(s, drawWidth, drawHeight);
  s.stats.pictureWidth = scaled ? drawWidth : width;
  s.stats.pictureHeight = scaled ? drawHeight : height;
  // Polled before deciding on a new measurement: a result that has arrived frees the queries for
  // this frame.
  ReadOverdraw(s, false);
  const bool measure = s.measure && !s.measuring;
  glClearColor(list.background.r, list.background.g, list.background.b, list.background.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (measure ? GL_STENCIL_BUFFER_BIT : 0));
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Meshes are wound counter-clockwise seen from outside in the world's left-handed axes, which
  // the view turns into GL's right-handed ones: on screen their front faces run clockwise. A
  // mirrored model turns its winding over.
  glCullFace(GL_BACK);
  glActiveTexture(GL_TEXTURE0);
  const Matrix4x4 viewProjection = list.projection * list.view;

  if (measure) BeginOverdraw(s);
  const GlProgram* current = nullptr;
  // -1 matches neither 0 nor 1, so the first batch sets each of these states whatever GL had
  // before.
  int blended = -1, culled = -1, mirrored = -1;
  for (const MeshBatch* batch : list.batches) {
    const bool sprite = batch->kind == BatchKind::Sprite;
    const GlProgram& program =
        sprite ? s.sprite
               : s.meshPrograms[batch->kind == BatchKind::Lit ? 1 : 0][batch->texture ? 1 : 0];
    // Uniform values belong to a program, so they are sent again at each switch; consecutive
    // batches with the same program skip this.
    if (current != &program) {
      current = &program;
      program.Use();
      glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
      glUniform1i(program.Uniform("uTexture"), 0);
      if (batch->kind == BatchKind::Lit) SetLights(program, list);
    }
    // The solid world is drawn without blending and writes depth; see-through batches blend over
    // it without hiding one another.
    if (blended != (batch->blended ? 1 : 0)) {
      blended = batch->blended ? 1 : 0;
      if (batch->blended) {
        glEnable(GL_BLEND);
      } else {
        glDisable(GL_BLEND);
      }
      glDepthMask(batch->blended ? GL_FALSE : GL_TRUE);
    }
    // Sprites and particles are seen from both sides; meshes only from outside.
    if (culled != (sprite ? 0 : 1)) {
      culled = sprite ? 0 : 1;
      if (sprite) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
      }
    }
    if (mirrored != (batch->mirrored ? 1 : 0)) {
      mirrored = batch->mirrored ? 1 : 0;
      glFrontFace(batch->mirrored ? GL_CCW : GL_CW);
    }
    if (batch->texture) glBindTexture(GL_TEXTURE_2D, TextureOnGpu(s, batch->texture));
    const GpuMesh& mesh = MeshOnGpu(s, batch->mesh);
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch->instances.size() * sizeof(MeshInstance)),
                 batch->instances.data(), GL_STREAM_DRAW);
    glBindVertexArray(mesh.vao);
    const auto count = static_cast<GLsizei>(batch->instances.size());
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    Renderer::CountDrawCalls(1, batch->mesh->vertexCount() * count);
    ++s.stats.drawCalls;
    ++s.stats.batches;
    s.stats.instances += count;
  }
  s.stats.culled = list.objectsCulled;
  if (measure) EndOverdraw(s);
  glBindVertexArray(0);
  // The depth mask also governs glClear, so left off after a see-through batch it would keep the
  // next frame's depth from being cleared.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  if (scaled) {
    // Stretched to the whole back buffer, smoothly, under the UI drawn next.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.scaledFrame);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
  }
  DropUnused(s);
}

WorldPassStats WorldPass::lastFrame() {
  return WorldPass::state().stats;
}

// Sets a flag that the next Draw looks at; a measurement already in flight when it is turned off
// is still read back.
void WorldPass::MeasureOverdraw(bool on) {
  WorldPass::state().measure = on;
}

bool WorldPass::measuringOverdraw() {
  return WorldPass::state().measure;
}

// The ready check keeps GL out of it until Prepare has made the queries, so it can be called
// before the first draw, with frame -1 as the answer.
Overdraw WorldPass::lastOverdraw(bool wait) {
  WorldPass::State& s = WorldPass::state();
  if (s.ready) ReadOverdraw(s, wait);
  return s.overdraw;
}

RenderQueue& WorldPass::queue() {
  return WorldPass::state().queue;
}

}  // namespace engine
