/*
 * Turns a scene into one frame of OpenGL calls. The constructor uploads the meshes and the
 * billboard layout once; Draw then picks a camera, clears, and runs its passes in a fixed order:
 * opaque shapes, see-through shapes, particles, beams, glows. DrawShapes walks the lights, and
 * besides filling the lit shader's uniforms it leaves glows_ and beams_ behind, so it must run
 * before the passes that draw them. Passes after the opaque shapes test depth without writing it,
 * so solid geometry hides them but they do not hide one another.
 */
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

// The world position is passed on because lights and surface patterns are both worked out in world
// units, so a pattern keeps its size however the shape is scaled. Normals have a matrix of their
// own, since uModel would tilt them under uneven scale.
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

// The uniform arrays and the loop bound of 8 must match SceneRenderer::kMaxPointLights. uPointSpot
// holds the axis in xyz and the cosine of the half angle in w; a point light sends w = -2, which
// puts the smoothstep edges at -2 and -0.95, so the cone factor is 1 or just under it in every
// direction. For the windows, cell row 1 starts at y = 0.8 + 3.0 = 3.8, and its panes span about y
// = 4.64 to 6.38.
constexpr const char* kLitFragment = R"(#version 330 core
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPattern;
uniform float uObjectTop;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
uniform vec4 uPointSpot[8];
out vec4 fragColor;

// A number in 0..1 that looks random for each cell.
float CellNoise(vec2 cell) {
  return fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
}

vec3 Surface(vec3 n) {
  vec3 base = uColor.rgb;
  if (uPattern == 1 && abs(n.y) < 0.5) {
    // Windows: rows of panes up the walls above the ground floor, some lit, none in the top
    // metre (the parapet).
    float across = abs(n.x) > abs(n.z) ? vWorld.z : vWorld.x;
    vec2 cell = vec2(across / 2.6, (vWorld.y - 0.8) / 3.0);
    vec2 f = fract(cell);
    float pane = step(0.22, f.x) * step(f.x, 0.78) * step(0.28, f.y) * step(f.y, 0.86);
    pane *= step(1.0, cell.y) * step(vWorld.y, uObjectTop - 1.0);
    float lit = step(0.86, CellNoise(floor(cell) + floor(vWorld.xz * 0.01)));
    vec3 glass = mix(vec3(0.14, 0.19, 0.27), vec3(1.0, 0.88, 0.55), lit);
    base = mix(base * 0.92, glass, pane);
  } else if (uPattern == 2) {
    // Chequers of 0.6 units on the face's own plane.
    vec2 plane = abs(n.y) > 0.5 ? vWorld.xz : vec2(vWorld.x + vWorld.z, vWorld.y);
    vec2 cell = floor(plane / 0.6);
    base *= mod(cell.x + cell.y, 2.0) < 0.5 ? 1.0 : 0.08;
  }
  return base;
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
  for (int i = 0; i < 8; ++i) {
    if (i >= uPointCount) break;
    vec3 toLight = uPointPositionRange[i].xyz - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float fade = clamp(1.0 - d / uPointPositionRange[i].w, 0.0, 1.0);
    // A spot light reaches only its cone, softened over the outer third of its half angle.
    float cosOuter = uPointSpot[i].w;
    float cone = smoothstep(cosOuter, mix(cosOuter, 1.0, 0.35), dot(-l, uPointSpot[i].xyz));
    light += uPointColor[i] * fade * fade * cone * max(dot(n, l), 0.0);
  }
  fragColor = vec4(min(Surface(n) * light + uEmission, vec3(1.0)), uColor.a);
}
)";

// A light's beam: a cone from the lamp along its axis, brightest at the lamp.
constexpr const char* kBeamVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out float vAlong;
void main() {
  vAlong = aPosition.z;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

// Alpha falls with the square of the distance left to the far end: halfway along, a = 0.5 and the
// beam keeps a quarter of its alpha, 0.125 of the 0.5 it has at the lamp.
constexpr const char* kBeamFragment = R"(#version 330 core
precision highp float;
in float vAlong;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  float a = 1.0 - clamp(vAlong, 0.0, 1.0);
  fragColor = vec4(uColor.rgb, uColor.a * a * a);
}
)";

// Corners run from -1 to 1, so the factor 0.5 makes the quad aSize units across: a size of 2 puts
// each edge 1 unit from the centre. Offsetting along the camera's own axes keeps the quad facing
// the screen.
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

// Distance is measured from the quad's centre, so both shapes are round and reach zero at d = 1,
// before the quad's corners at about 1.41. A glow fades from the centre on (d = 0.5 gives 0.25),
// while a particle stays solid up to 0.6 and softens only at its rim.
constexpr const char* kBillboardFragment = R"(#version 330 core
precision highp float;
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

constexpr float kBeamAlpha = 0.5f;    // at the lamp; the beam fades to nothing at its end
// Must equal the sum of the attribute sizes in the constructor and the number of floats
// DrawBillboards writes per vertex, in the same order.
constexpr int kBillboardFloats = 10;  // centre 3, corner 2, size 1, colour 4

// Light travelling down and away from a camera that looks along +z, when the scene has none.
const Vec3 kDefaultSunDirection = Vec3{0.3f, -1.0f, 0.6f}.Normalized();
constexpr Vec3 kDefaultSunColor{0.8f, 0.8f, 0.8f};
constexpr Vec3 kAmbient{0.38f, 0.38f, 0.42f};

constexpr float kDegToRad = 3.14159265f / 180.0f;

float Clamp1(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// The result is not clamped: a light's intensity above 1 carries through to the shader, which caps
// the final sum.
Vec3 Rgb(Color c, float scale = 1) {
  return {c.r * scale, c.g * scale, c.b * scale};
}

// Inverts a scale for the normal matrix. A scale of zero gives 1 instead of infinity, so a
// flattened shape still gets finite normals.
float SafeInverse(float v) {
  return std::abs(v) > 1e-6f ? 1.0f / v : 1.0f;
}

}  // namespace

// A tagged object that is inactive, or whose Camera is absent or disabled, is passed over and does
// not end the search, so a later tagged one can still win before the fallback loop runs.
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

// The limits keep the projection finite whatever the camera's fields hold: the tangent of half the
// field of view stays away from zero and infinity, and far minus near cannot be zero. Near and far
// both 0 become 0.001 and 0.002.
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

// Expects a GpuMesh that owns no GL objects yet, since its names are overwritten without being
// deleted.
void SceneRenderer::Upload(const PrimitiveMesh& mesh, GpuMesh& gpu) {
  glGenVertexArrays(1, &gpu.vertexArray);
  glGenBuffers(2, gpu.buffers);
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(PrimitiveMesh::Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  // The element buffer binding is stored in the bound vertex array, so the array must be bound
  // first; drawing later needs only the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  // Locations 0 and 1 are those the lit vertex shader declares. The beam shader reads only
  // location 0 of the same layout.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex),
                        reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, normal)));
  gpu.indexCount = static_cast<int>(mesh.indices.size());
}

SceneRenderer::SceneRenderer()
    : lit_(std::make_unique<ShaderProgram>(kLitVertex, kLitFragment)),
      billboard_(std::make_unique<ShaderProgram>(kBillboardVertex, kBillboardFragment)),
      beam_(std::make_unique<ShaderProgram>(kBeamVertex, kBeamFragment)) {
  // The index is cast to PrimitiveShape and the same value picks the mesh in DrawShapes, so the
  // enum's values must run from 0 without gaps and match the size of meshes_.
  for (int shape = 0; shape < static_cast<int>(meshes_.size()); ++shape) {
    Upload(BuildPrimitiveMesh(static_cast<PrimitiveShape>(shape)),
           meshes_[static_cast<std::size_t>(shape)]);
  }
  Upload(BuildBeamCone(), cone_);

  glGenVertexArrays(1, &billboardArray_);
  glGenBuffers(1, &billboardBuffer_);
  glBindVertexArray(billboardArray_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
  const GLsizei stride = kBillboardFloats * sizeof(float);
  const int sizes[4] = {3, 2, 1, 4};
  // The offset grows by the size of the attribute just set, giving 0, 3, 5 and 6 floats, or bytes
  // 0, 12, 20 and 24 in a stride of 40.
  for (int attribute = 0, offset = 0; attribute < 4; offset += sizes[attribute++]) {
    glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    glVertexAttribPointer(static_cast<GLuint>(attribute), sizes[attribute], GL_FLOAT, GL_FALSE,
                          stride, reinterpret_cast<const void*>(offset * sizeof(float)));
  }
  glBindVertexArray(0);
}

// The shader programs are released after this body, when the members are destroyed, so the context
// must stay current until the whole object is gone.
SceneRenderer::~SceneRenderer() {
  auto release = [](GpuMesh& gpu) {
    glDeleteBuffers(2, gpu.buffers);
    glDeleteVertexArrays(1, &gpu.vertexArray);
  };
  for (GpuMesh& gpu : meshes_) release(gpu);
  release(cone_);
  glDeleteBuffers(1, &billboardBuffer_);
  glDeleteVertexArrays(1, &billboardArray_);
}

void SceneRenderer::Draw(const Scene& scene, Vec2 screenSize) {
  const Camera* camera = FindMainCamera(scene);
  const CameraView view = ViewOf(camera, screenSize);
  // Without a camera, the colour comes from a default-constructed Camera, so the default is kept
  // in one place.
  const Color clear = camera != nullptr ? camera->clearColor : Camera{}.clearColor;

  glViewport(0, 0, static_cast<GLsizei>(screenSize.x), static_cast<GLsizei>(screenSize.y));
  glClearColor(Clamp1(clear.r), Clamp1(clear.g), Clamp1(clear.b), 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Shapes are drawn from both sides: a plane seen from below still shows.
  glDisable(GL_CULL_FACE);

  DrawShapes(scene, view);

  // Cleared and refilled each frame, which keeps the vector's capacity for the next one.
  particles_.clear();
  for (const ParticleEffect* effect : scene.FindObjectsOfType<ParticleEffect>()) {
    for (const Particle& p : effect->particles()) {
      particles_.push_back({p.position, effect->SizeOf(p), effect->ColorOf(p)});
    }
  }
  glEnable(GL_BLEND);
  // Blended quads must not write depth, or a nearer one's transparent corners would cut holes in
  // whatever is drawn behind it later.
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawBillboards(particles_, view, false);
  // Beams and glows add their light to what is already there, so where they overlap the picture
  // gets brighter and their order does not matter.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawBeams(view);
  DrawBillboards(glows_, view, true);
  // glClear obeys the depth mask: left off, the next frame's clear would keep this frame's depth
  // values.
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
  std::vector<float> pointSpot;
  glows_.clear();
  beams_.clear();
  for (const Light* light : scene.FindObjectsOfType<Light>()) {
    if (!light->shining()) continue;
    if (light->type == LightType::Directional) {
      // The first shining directional light becomes the sun; further ones are ignored.
      if (!haveSun) {
        sunDirection = light->transform().forward().Normalized();
        sunColor = Rgb(light->color, light->intensity);
        haveSun = true;
      }
      continue;
    }
    // A spot light lights its cone and shows its beam; a point light lights its sphere. Both
    // show a small glow at the lamp.
    const Vec3 at = light->transform().position();
    // The shader divides by the range, so it must not be zero.
    const float range = std::max(light->range, 1e-3f);
    const bool spot = light->type == LightType::Spot;
    const Vec3 axis = light->transform().forward().Normalized();
    // spotAngle is the full cone: 60 degrees gives a half angle of 30 and a cosine of about 0.866.
    // The cap of 170 keeps the tangent used for the beam's radius finite, at about 11.4.
    const float halfAngle = std::clamp(light->spotAngle, 1.0f, 170.0f) * 0.5f * kDegToRad;
    // pointColor holds three floats per light, so the limit is 24 floats. A light past the eighth
    // lights no surface but still gets its glow and beam.
    if (static_cast<int>(pointColor.size()) < 3 * kMaxPointLights) {
      pointPositionRange.insert(pointPositionRange.end(), {at.x, at.y, at.z, range});
      const Vec3 c = Rgb(light->color, light->intensity);
      pointColor.insert(pointColor.end(), {c.x, c.y, c.z});
      pointSpot.insert(pointSpot.end(), {axis.x, axis.y, axis.z, spot ? std::cos(halfAngle) : -2});
    }
    Color glow = light->color;
    glow.a = Clamp1(0.6f * light->intensity);
    // The glow grows with the range between two limits: a range of 10 gives 0.8 units, below 3.75
    // it stays at 0.3 and above 15 at 1.2.
    glows_.push_back({at, std::clamp(range * 0.08f, 0.3f, 1.2f), glow});
    if (spot) {
      // The beam stops short of the light's range: range 10 and a 60 degree cone give a length of
      // 7 and an end radius of about 4.04.
      const float length = range * 0.7f;
      beams_.push_back(
          {at, light->transform().rotation(), length, length * std::tan(halfAngle), light->color});
    }
  }

  lit_->Use();
  const Mat4 viewProjection = view.ViewProjection();
  glUniformMatrix4fv(lit_->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(lit_->Uniform("uSunDirection"), sunDirection.x, sunDirection.y, sunDirection.z);
  glUniform3f(lit_->Uniform("uSunColor"), sunColor.x, sunColor.y, sunColor.z);
  glUniform3f(lit_->Uniform("uAmbient"), kAmbient.x, kAmbient.y, kAmbient.z);
  const auto points = static_cast<GLsizei>(pointColor.size() / 3);
  glUniform1i(lit_->Uniform("uPointCount"), points);
  // With no lights the arrays may keep old values, because the shader's loop stops at uPointCount
  // before reading them.
  if (points > 0) {
    glUniform4fv(lit_->Uniform("uPointPositionRange"), points, pointPositionRange.data());
    glUniform3fv(lit_->Uniform("uPointColor"), points, pointColor.data());
    glUniform4fv(lit_->Uniform("uPointSpot"), points, pointSpot.data());
  }
  // Locations are looked up once here, not again for each object.
  const int model = lit_->Uniform("uModel");
  const int normalMatrix = lit_->Uniform("uNormalMatrix");
  const int color = lit_->Uniform("uColor");
  const int emission = lit_->Uniform("uEmission");
  const int pattern = lit_->Uniform("uPattern");
  const int objectTop = lit_->Uniform("uObjectTop");

  // Opaque shapes first, then the see-through ones over them without writing depth.
  std::vector<const MeshRenderer*> seeThrough;
  auto drawOne = [&](const MeshRenderer& renderer) {
    const Transform& t = renderer.transform();
    const Vec3 scale = t.lossyScale();
    const Quat rotation = t.rotation();
    const Mat4 pose = Mat4::Pose(t.position(), rotation, scale);
    // For a pose of rotation and scale, the inverse transpose is the same rotation with inverted
    // scale. The shader normalizes the result, so only its direction matters.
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
    // Set even when there is no emission, because a uniform keeps the value of the previous
    // object.
    glUniform3f(emission, glow.x, glow.y, glow.z);
    glUniform1i(pattern, static_cast<int>(renderer.pattern));
    // World height of the top of an upright shape one unit tall: a centre at y = 10 with scale 20
    // gives 20, so window panes end at 19.
    glUniform1f(objectTop, t.position().y + 0.5f * std::abs(scale.y));
    const GpuMesh& mesh = meshes_[static_cast<std::size_t>(renderer.shape)];
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  };
  for (const MeshRenderer* renderer : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    // Exactly 1 or more counts as opaque; anything lower waits until all opaque depth has been
    // written.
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

// Sets no blend or depth state of its own: it relies on Draw for that and on DrawShapes having
// filled beams_ for this frame.
void SceneRenderer::DrawBeams(const CameraView& view) {
  if (beams_.empty()) return;
  beam_->Use();
  const Mat4 viewProjection = view.ViewProjection();
  glUniformMatrix4fv(beam_->Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
  const int model = beam_->Uniform("uModel");
  const int color = beam_->Uniform("uColor");
  glBindVertexArray(cone_.vertexArray);
  for (const Beam& b : beams_) {
    // The unit cone has radius 1 at z = 1, so scaling x and y by the radius and z by the length
    // gives the beam its size, and the rotation turns +z onto the lamp's axis.
    const Mat4 pose = Mat4::Pose(b.apex, b.rotation, {b.radius, b.radius, b.length});
    glUniformMatrix4fv(model, 1, GL_FALSE, pose.m.data());
    glUniform4f(color, Clamp1(b.color.r), Clamp1(b.color.g), Clamp1(b.color.b), kBeamAlpha);
    glDrawElements(GL_TRIANGLES, cone_.indexCount, GL_UNSIGNED_INT, nullptr);
  }
}

// Expands each quad into six vertices on the CPU and draws them all in one call. Blending and the
// depth mask are the caller's; glow only selects the falloff in the fragment shader.
void SceneRenderer::DrawBillboards(const std::vector<Billboard>& quads, const CameraView& view,
                                   bool glow) {
  if (quads.empty()) return;
  // Two triangles sharing the diagonal from (-1, -1) to (1, 1), so no index buffer is needed.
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
  // Draw comes here twice a frame with the same buffer. Giving it new storage each time leaves the
  // data of the earlier draw call intact for the GPU.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(billboardVertices_.size() * sizeof(float)),
               billboardVertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() * 6));
}

}  // namespace motorcade
