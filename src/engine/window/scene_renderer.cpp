#include "engine/window/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/particles/particle_effect.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/window/gl.h"
#include "engine/window/primitive_mesh.h"
#include "engine/window/shader_program.h"

namespace motorcade {
namespace {

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(uNormalMatrix) * aNormal;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPositionRange[i].xyz - vWorld;
    float d = length(toLight);
    float fade = clamp(1.0 - d / uPointPositionRange[i].w, 0.0, 1.0);
    light += uPointColor[i] * fade * fade * max(dot(n, toLight / max(d, 1e-4)), 0.0);
  }
  fragColor = vec4(min(uColor.rgb * light + uEmission, vec3(1.0)), uColor.a);
}
)";

constexpr const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec3 world = aCenter + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (0.5 * aSize);
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kBillboardFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform int uGlow;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = uGlow == 1 ? pow(max(1.0 - d, 0.0), 2.0) : 1.0 - smoothstep(0.6, 1.0, d);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

constexpr int kBillboardFloats = 10;  // centre 3, corner 2, size 1, colour 4

// Light travelling down and away from a camera that looks along +z, when the scene has none.
const Vec3 kDefaultSunDirection = Vec3{0.3f, -1.0f, 0.6f}.Normalized();
constexpr Vec3 kDefaultSunColor{0.8f, 0.8f, 0.8f};
constexpr Vec3 kAmbient{0.38f, 0.38f, 0.42f};
constexpr Color kParticleColor{0.92f, 0.92f, 0.9f, 0.85f};
constexpr float kParticleSize = 0.3f;  // world units across

float Clamp1(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

Vec3 Rgb(Color c, float scale = 1) {
  return {c.r * scale, c.g * scale, c.b * scale};
}

float SafeInverse(float v) {
  return std::abs(v) > 1e-6f ? 1.0f / v : 1.0f;
}

}  // namespace

Camera* FindMainCamera(const Scene& scene) {
  for (GameObject* object : scene.FindAllWithTag("MainCamera")) {
    if (!object->activeInHierarchy()) continue;
    if (auto* camera = object->GetComponent<Camera>(); camera != nullptr && camera->enabled())
      return camera;
  }
  for (Camera* camera : scene.FindObjectsOfType<Camera>()) {
    if (camera->enabled()) return camera;
  }
  return nullptr;
}

CameraView ViewOf(const Camera* camera, Vec2 screenSize) {
  CameraView view;
  view.screenSize = screenSize;
  if (camera == nullptr) return view;
  view.position = camera->transform().position();
  view.rotation = camera->transform().rotation();
  view.fieldOfView = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
  view.nearClip = std::max(camera->nearClip, 1e-3f);
  view.farClip = std::max(camera->farClip, view.nearClip * 2);
  return view;
}

SceneRenderer::SceneRenderer()
    : lit_(std::make_unique<ShaderProgram>(kLitVertex, kLitFragment)),
      billboard_(std::make_unique<ShaderProgram>(kBillboardVertex, kBillboardFragment)) {
  for (int shape = 0; shape < static_cast<int>(meshes_.size()); ++shape) {
    const PrimitiveMesh mesh = BuildPrimitiveMesh(static_cast<PrimitiveShape>(shape));
    GpuMesh& gpu = meshes_[static_cast<std::size_t>(shape)];
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(2, gpu.buffers);
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(PrimitiveMesh::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex),
                          reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, normal)));
    gpu.indexCount = static_cast<int>(mesh.indices.size());
  }

  glGenVertexArrays(1, &billboardArray_);
  glGenBuffers(1, &billboardBuffer_);
  glBindVertexArray(billboardArray_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
  const GLsizei stride = kBillboardFloats * sizeof(float);
  const int sizes[4] = {3, 2, 1, 4};
  for (int attribute = 0, offset = 0; attribute < 4; offset += sizes[attribute++]) {
    glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    glVertexAttribPointer(static_cast<GLuint>(attribute), sizes[attribute], GL_FLOAT, GL_FALSE,
                          stride, reinterpret_cast<const void*>(offset * sizeof(float)));
  }
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  for (GpuMesh& gpu : meshes_) {
    glDeleteBuffers(2, gpu.buffers);
    glDeleteVertexArrays(1, &gpu.vertexArray);
  }
  glDeleteBuffers(1, &billboardBuffer_);
  glDeleteVertexArrays(1, &billboardArray_);
}

void SceneRenderer::Draw(const Scene& scene, Vec2 screenSize) {
  const Camera* camera = FindMainCamera(scene);
  const CameraView view = ViewOf(camera, screenSize);
  const Color clear = camera != nullptr ? camera->clearColor : Camera{}.clearColor;

  glViewport(0, 0, static_cast<GLsizei>(screenSize.x), static_cast<GLsizei>(screenSize.y));
  glClearColor(Clamp1(clear.r), Clamp1(clear.g), Clamp1(clear.b), 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Shapes are drawn from both sides: a plane seen from below still shows.
  glDisable(GL_CULL_FACE);

  DrawShapes(scene, view);

  particles_.clear();
  for (const ParticleEffect* effect : scene.FindObjectsOfType<ParticleEffect>()) {
    const float lifetime = std::max(effect->lifetime, 1e-3f);
    for (const Particle& p : effect->particles()) {
      Color c = kParticleColor;
      c.a *= Clamp1(1.0f - p.age / lifetime);
      particles_.push_back({p.position, kParticleSize, c});
    }
  }
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawBillboards(particles_, view, false);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawBillboards(glows_, view, true);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void SceneRenderer::DrawShapes(const Scene& scene, const CameraView& view) {
  Vec3 sunDirection = kDefaultSunDirection;
  Vec3 sunColor = kDefaultSunColor;
  bool haveSun = false;
  std::vector<float> pointPositionRange;
  std::vector<float> pointColor;
  glows_.clear();
  for (const Light* light : scene.FindObjectsOfType<Light>()) {
    if (!light->shining()) continue;
    if (light->type == LightType::Directional) {
      if (!haveSun) {
        sunDirection = light->transform().forward().Normalized();
        sunColor = Rgb(light->color, light->intensity);
        haveSun = true;
      }
      continue;
    }
    // Spot lights shine as point lights of their range: the street only needs their colour.
    const Vec3 at = light->transform().position();
    const float range = std::max(light->range, 1e-3f);
    if (static_cast<int>(pointColor.size()) < 3 * kMaxPointLights) {
      pointPositionRange.insert(pointPositionRange.end(), {at.x, at.y, at.z, range});
      const Vec3 c = Rgb(light->color, light->intensity);
      pointColor.insert(pointColor.end(), {c.x, c.y, c.z});
    }
    Color glow = light->color;
    glow.a = Clamp1(light->intensity);
    glows_.push_back({at, std::clamp(range * 0.15f, 0.4f, 2.5f), glow});
  }

  lit_->Use();
  const Mat4 viewProjection = view.ViewProjection();
  glUniformMatrix4fv(lit_->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(lit_->Uniform("uSunDirection"), sunDirection.x, sunDirection.y, sunDirection.z);
  glUniform3f(lit_->Uniform("uSunColor"), sunColor.x, sunColor.y, sunColor.z);
  glUniform3f(lit_->Uniform("uAmbient"), kAmbient.x, kAmbient.y, kAmbient.z);
  const auto points = static_cast<GLsizei>(pointColor.size() / 3);
  glUniform1i(lit_->Uniform("uPointCount"), points);
  if (points > 0) {
    glUniform4fv(lit_->Uniform("uPointPositionRange"), points, pointPositionRange.data());
    glUniform3fv(lit_->Uniform("uPointColor"), points, pointColor.data());
  }
  const int model = lit_->Uniform("uModel");
  const int normalMatrix = lit_->Uniform("uNormalMatrix");
  const int color = lit_->Uniform("uColor");
  const int emission = lit_->Uniform("uEmission");

  // Opaque shapes first, then the see-through ones over them without writing depth.
  std::vector<const MeshRenderer*> seeThrough;
  auto drawOne = [&](const MeshRenderer& renderer) {
    const Transform& t = renderer.transform();
    const Vec3 scale = t.lossyScale();
    const Quat rotation = t.rotation();
    const Mat4 pose = Mat4::Pose(t.position(), rotation, scale);
    const Mat4 normals = Mat4::Pose(
        {}, rotation, {SafeInverse(scale.x), SafeInverse(scale.y), SafeInverse(scale.z)});
    glUniformMatrix4fv(model, 1, GL_FALSE, pose.m.data());
    glUniformMatrix4fv(normalMatrix, 1, GL_FALSE, normals.m.data());
    const Color c = renderer.drawColor();
    glUniform4f(color, Clamp1(c.r), Clamp1(c.g), Clamp1(c.b), Clamp1(c.a));
    Vec3 glow{};
    if (const auto& material = renderer.sharedMaterial;
        material && material->IsKeywordEnabled(Material::kEmission)) {
      glow = Rgb(material->emissionColor);
    }
    glUniform3f(emission, glow.x, glow.y, glow.z);
    const GpuMesh& mesh = meshes_[static_cast<std::size_t>(renderer.shape)];
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  };
  for (const MeshRenderer* renderer : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    if (renderer->drawColor().a < 1) {
      seeThrough.push_back(renderer);
    } else {
      drawOne(*renderer);
    }
  }
  if (!seeThrough.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshRenderer* renderer : seeThrough) drawOne(*renderer);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void SceneRenderer::DrawBillboards(const std::vector<Billboard>& quads, const CameraView& view,
                                   bool glow) {
  if (quads.empty()) return;
  static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  billboardVertices_.clear();
  billboardVertices_.reserve(quads.size() * 6 * kBillboardFloats);
  for (const Billboard& q : quads) {
    for (const auto& corner : kCorners) {
      billboardVertices_.insert(
          billboardVertices_.end(),
          {q.center.x, q.center.y, q.center.z, corner[0], corner[1], q.size, Clamp1(q.color.r),
           Clamp1(q.color.g), Clamp1(q.color.b), Clamp1(q.color.a)});
    }
  }
  billboard_->Use();
  const Mat4 viewProjection = view.ViewProjection();
  const Vec3 right = view.rotation * Vec3::Right();
  const Vec3 up = view.rotation * Vec3::Up();
  glUniformMatrix4fv(billboard_->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(billboard_->Uniform("uCameraRight"), right.x, right.y, right.z);
  glUniform3f(billboard_->Uniform("uCameraUp"), up.x, up.y, up.z);
  glUniform1i(billboard_->Uniform("uGlow"), glow ? 1 : 0);
  glBindVertexArray(billboardArray_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardVertices_.size() * sizeof(float)),
               billboardVertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() * 6));
}

}  // namespace motorcade
