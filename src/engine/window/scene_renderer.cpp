/*
 * Draws a scene's shapes, particles, light beams and glows with OpenGL, in an order that depth
 * testing and blending depend on. Draw finds the camera, clears the screen and calls DrawShapes,
 * which gathers the lights, brings the batch of static shapes up to date and draws movers, statics
 * and see-through shapes. The blended effects follow without writing depth. Static shapes keep
 * their place in one sorted buffer between frames, while movers are collected anew each time; both
 * go through InstanceStream, which sends only what changed. GatherLights also fills the lists of
 * glows and beams, so it has to run before those are drawn.
 */
#include "engine/window/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/particles/particle_effect.h"
#include "engine/particles/particle_simulation.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_lists.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/window/gl.h"
#include "engine/window/primitive_mesh.h"
#include "engine/window/shader_program.h"

namespace motorcade {
namespace {

// The pose comes as three rows and a point is moved by one dot product per row; the fourth row
// would be 0 0 0 1 and is left out. The pattern number travels as a float, and adding 0.5 before
// the cast rounds it, so that 1.9999 still becomes 2. Values that are the same for a whole
// instance are passed flat.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance (shape_instance.h): the pose's rows, the normal matrix's rows (the first one's w:
// the object's top), the colour, the emission and the pattern.
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iNormal0;
layout(location = 6) in vec4 iNormal1;
layout(location = 7) in vec4 iNormal2;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec3 vEmission;
flat out int vPattern;
flat out float vObjectTop;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p), 1.0);
  vWorld = world.xyz;
  vNormal = vec3(dot(iNormal0.xyz, aNormal), dot(iNormal1.xyz, aNormal), dot(iNormal2.xyz, aNormal));
  vColor = iColor;
  vEmission = iEmission.rgb;
  vPattern = int(iEmission.w + 0.5);
  vObjectTop = iNormal0.w;
  gl_Position = uViewProjection * world;
}
)";

// Light fades with the square of the remaining distance: halfway to its range a lamp gives 0.5 *
// 0.5 = 0.25 of its colour. The uniform arrays hold 8 lights, so the count sent by DrawShapes must
// not pass that. Windows start where cell.y reaches 1, at a height of 0.8 + 3.0 = 3.8, and the
// pattern follows world positions, so it does not stretch with the size of a shape.
constexpr const char* kLitFragment = R"(#version 330 core
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec3 vEmission;
flat in int vPattern;
flat in float vObjectTop;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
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
  vec3 base = vColor.rgb;
  if (vPattern == 1 && abs(n.y) < 0.5) {
    // Windows: rows of panes up the walls above the ground floor, some lit, none in the top
    // metre (the parapet).
    float across = abs(n.x) > abs(n.z) ? vWorld.z : vWorld.x;
    vec2 cell = vec2(across / 2.6, (vWorld.y - 0.8) / 3.0);
    vec2 f = fract(cell);
    float pane = step(0.22, f.x) * step(f.x, 0.78) * step(0.28, f.y) * step(f.y, 0.86);
    pane *= step(1.0, cell.y) * step(vWorld.y, vObjectTop - 1.0);
    float lit = step(0.86, CellNoise(floor(cell) + floor(vWorld.xz * 0.01)));
    vec3 glass = mix(vec3(0.14, 0.19, 0.27), vec3(1.0, 0.88, 0.55), lit);
    base = mix(base * 0.92, glass, pane);
  } else if (vPattern == 2) {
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
    // Beyond its range a light adds nothing (its fade is 0): most of the street is out of reach
    // of the convoy's lamps, and skips the rest.
    if (d >= uPointPositionRange[i].w) continue;
    vec3 l = toLight / max(d, 1e-4);
    float fade = clamp(1.0 - d / uPointPositionRange[i].w, 0.0, 1.0);
    // A spot light reaches only its cone, softened over the outer third of its half angle.
    float cosOuter = uPointSpot[i].w;
    float cone = smoothstep(cosOuter, mix(cosOuter, 1.0, 0.35), dot(-l, uPointSpot[i].xyz));
    light += uPointColor[i] * fade * fade * cone * max(dot(n, l), 0.0);
  }
  fragColor = vec4(min(Surface(n) * light + vEmission, vec3(1.0)), vColor.a);
}
)";

// A light's beam: a cone from the lamp along its axis, brightest at the lamp.
constexpr const char* kBeamVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
// Per beam: the rows of its pose and its colour.
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProjection;
out float vAlong;
flat out vec4 vColor;
void main() {
  vAlong = aPosition.z;
  vColor = iColor;
  vec4 p = vec4(aPosition, 1.0);
  gl_Position = uViewProjection * vec4(dot(iModel0, p), dot(iModel1, p), dot(iModel2, p), 1.0);
}
)";

// vAlong is 0 at the lamp and 1 at the far end, and the fade is squared: halfway along, an alpha
// of 0.5 is down to 0.5 * 0.25 = 0.125.
constexpr const char* kBeamFragment = R"(#version 330 core
precision highp float;
in float vAlong;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
  float a = 1.0 - clamp(vAlong, 0.0, 1.0);
  fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
)";

// Corners are given as -1 or 1 and multiplied by half the size, so a size of 2 reaches 1 unit each
// way from the centre. Building the quad from the camera's right and up axes keeps it facing the
// viewer.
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

// The distance is 1 at the middle of an edge and about 1.41 at a corner, where both formulas give
// 0, so the square quad shows as a disc. A glow falls off from the centre; a particle stays solid
// up to 0.6 and softens from there to the rim.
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
// The attribute sizes in the constructor and the values pushed in DrawBillboards have to follow
// this same layout.
constexpr int kBillboardFloats = 10;  // centre 3, corner 2, size 1, colour 4

// Light travelling down and away from a camera that looks along +z, when the scene has none.
const Vec3 kDefaultSunDirection = Vec3{0.3f, -1.0f, 0.6f}.Normalized();
constexpr Vec3 kDefaultSunColor{0.8f, 0.8f, 0.8f};
constexpr Vec3 kAmbient{0.38f, 0.38f, 0.42f};

constexpr float kDegToRad = 3.14159265f / 180.0f;

float Clamp1(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// The result is not clamped, so an intensity above 1 brightens a light beyond its plain colour;
// the lit shader caps the final sum at 1. The alpha is dropped.
Vec3 Rgb(Color c, float scale = 1) {
  return {c.r * scale, c.g * scale, c.b * scale};
}

// Shapes in view that lie this close together in a primitive's sorted static batch share one
// draw, with the few unseen ones between them: a draw call costs more than a few shapes.
constexpr std::size_t kRunGap = 8;
// A primitive whose static shapes in view fall into more runs than this draws them all in one,
// from the first to the last.
constexpr std::size_t kMostRuns = 3;

void AppendValues(std::vector<float>& out, const ShapeInstance& instance) {
  out.insert(out.end(), instance.values.begin(), instance.values.end());
}

// Used while a buffer is being filled, this is also the index the next appended instance will get.
std::size_t InstanceCount(const std::vector<float>& values) {
  return values.size() / ShapeInstance{}.values.size();
}

}  // namespace

// The first camera with the tag wins; without a tagged one the first in the list is used. Null
// means that the scene has no render lists or no camera in them, which ViewOf accepts.
Camera* FindMainCamera(const Scene& scene) {
  const auto* lists = scene.FindSystem<RenderLists>();
  if (lists == nullptr || lists->cameras().empty()) return nullptr;
  for (Camera* camera : lists->cameras()) {
    if (camera->gameObject().CompareTag("MainCamera")) return camera;
  }
  return lists->cameras().front();
}

// Without a camera the view keeps CameraView's defaults, apart from the screen size. The limits
// keep the projection from degenerating: a near and far clip of 0 become 0.001 and 0.002, so the
// two planes never coincide, and the field of view stays clear of 0 and 180 degrees.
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

// InstanceStream reads these same buffers through vertex arrays of its own, so the layout of six
// floats per vertex and the 32 bit indices have to agree with its constructor and its draw call.
// The vertex array is still bound on return.
void SceneRenderer::Upload(const PrimitiveMesh& mesh, GpuMesh& gpu) {
  glGenVertexArrays(1, &gpu.vertexArray);
  glGenBuffers(2, gpu.buffers);
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(PrimitiveMesh::Vertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PrimitiveMesh::Vertex),
                        reinterpret_cast<const void*>(offsetof(PrimitiveMesh::Vertex, normal)));
  gpu.indexCount = static_cast<int>(mesh.indices.size());
}

// The meshes have to be uploaded before the streams are made, because a stream copies the buffer
// names and index counts it is given. The loop turns each index of meshes_ into a PrimitiveShape,
// so the shapes have to be numbered from 0 without gaps.
SceneRenderer::SceneRenderer()
    : lit_(std::make_unique<ShaderProgram>(kLitVertex, kLitFragment)),
      billboard_(std::make_unique<ShaderProgram>(kBillboardVertex, kBillboardFragment)),
      beam_(std::make_unique<ShaderProgram>(kBeamVertex, kBeamFragment)) {
  for (int shape = 0; shape < static_cast<int>(meshes_.size()); ++shape) {
    Upload(BuildPrimitiveMesh(static_cast<PrimitiveShape>(shape)),
           meshes_[static_cast<std::size_t>(shape)]);
  }
  Upload(BuildBeamCone(), cone_);
  statics_ = std::make_unique<InstanceStream>(meshes_, ShapeInstance::kVec4Count);
  movers_ = std::make_unique<InstanceStream>(meshes_, ShapeInstance::kVec4Count);
  seeThrough_ = std::make_unique<InstanceStream>(meshes_, ShapeInstance::kVec4Count);
  // A set of one mesh with 4 vec4s per beam: three rows of the pose and the colour.
  beams_ = std::make_unique<InstanceStream>(std::span<const GpuMesh>(&cone_, 1), 4);

  glGenVertexArrays(1, &billboardArray_);
  glGenBuffers(1, &billboardBuffer_);
  glBindVertexArray(billboardArray_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
  const GLsizei stride = kBillboardFloats * sizeof(float);
  const int sizes[4] = {3, 2, 1, 4};
  // The offset grows by the size of the attribute just set, which gives 0, 3, 5 and 6 floats for
  // centre, corner, size and colour.
  for (int attribute = 0, offset = 0; attribute < 4; offset += sizes[attribute++]) {
    glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    glVertexAttribPointer(static_cast<GLuint>(attribute), sizes[attribute], GL_FLOAT, GL_FALSE,
                          stride, reinterpret_cast<const void*>(offset * sizeof(float)));
  }
  glBindVertexArray(0);

  // Filled by position, so this order has to match the order of the fields. Looking the locations
  // up once saves a search by name in every frame.
  uniforms_ = {lit_->Uniform("uViewProjection"),
               lit_->Uniform("uSunDirection"),
               lit_->Uniform("uSunColor"),
               lit_->Uniform("uAmbient"),
               lit_->Uniform("uPointCount"),
               lit_->Uniform("uPointPositionRange"),
               lit_->Uniform("uPointColor"),
               lit_->Uniform("uPointSpot"),
               beam_->Uniform("uViewProjection"),
               billboard_->Uniform("uViewProjection"),
               billboard_->Uniform("uCameraRight"),
               billboard_->Uniform("uCameraUp"),
               billboard_->Uniform("uGlow")};
}

// The streams go first, since their vertex arrays refer to the mesh buffers released below. The
// context has to be current still, as all of this ends in OpenGL calls.
SceneRenderer::~SceneRenderer() {
  statics_.reset();
  movers_.reset();
  seeThrough_.reset();
  beams_.reset();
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
  stats_ = {};
  const Camera* camera = FindMainCamera(scene);
  const CameraView view = ViewOf(camera, screenSize);
  // Without a camera the background is the colour a new Camera starts with.
  const Color clear = camera != nullptr ? camera->clearColor : Camera{}.clearColor;

  glViewport(0, 0, static_cast<GLsizei>(screenSize.x), static_cast<GLsizei>(screenSize.y));
  glClearColor(Clamp1(clear.r), Clamp1(clear.g), Clamp1(clear.b), 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Shapes are drawn from both sides: a plane seen from below still shows.
  glDisable(GL_CULL_FACE);

  // GatherLights appends to both lists, so they are emptied here, outside DrawShapes: a scene
  // without render lists would otherwise show the lamps of the frame before.
  glows_.clear();
  lightBeams_.clear();
  if (const auto* lists = scene.FindSystem<RenderLists>()) DrawShapes(*lists, view);

  particles_.clear();
  if (const auto* simulation = scene.FindSystem<ParticleSimulation>()) {
    for (const ParticleEffect* effect : simulation->effects()) {
      for (const Particle& p : effect->particles()) {
        particles_.push_back({p.position, effect->SizeOf(p), effect->ColorOf(p)});
      }
    }
  }
  glEnable(GL_BLEND);
  // The depth test stays on, so shapes still hide the effects behind them, but the effects leave
  // no depth and cannot cut holes into each other.
  glDepthMask(GL_FALSE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawBillboards(particles_, view, false);
  // From here on colours are added to the picture. Adding gives the same sum in whatever order it
  // is done, so beams and glows need no sorting.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawBeams(view);
  DrawBillboards(glows_, view, true);
  // Has to be back on before the next frame: glClear leaves the depth buffer as it is while depth
  // writes are off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

// The first shining directional light becomes the sun and later ones are skipped; the defaults
// stay if there is none. Point and spot lights fill the shader arrays up to kMaxPointLights, in
// list order. Lamps past that limit light nothing, but still get their glow and beam.
void SceneRenderer::GatherLights(const RenderLists& lists) {
  sunDirection_ = kDefaultSunDirection;
  sunColor_ = kDefaultSunColor;
  bool haveSun = false;
  pointCount_ = 0;
  for (const Light* light : lists.lights()) {
    if (!light->shining()) continue;
    if (light->type == LightType::Directional) {
      if (!haveSun) {
        sunDirection_ = light->transform().forward().Normalized();
        sunColor_ = Rgb(light->color, light->intensity);
        haveSun = true;
      }
      continue;
    }
    // A spot light lights its cone and shows its beam; a point light lights its sphere. Both
    // show a small glow at the lamp.
    const Vec3 at = light->transform().position();
    // The shader divides by the range, so it must not be 0.
    const float range = std::max(light->range, 1e-3f);
    const bool spot = light->type == LightType::Spot;
    const Vec3 axis = light->transform().forward().Normalized();
    // spotAngle is the full opening in degrees: 60 gives a half angle of 30 degrees, about 0.524
    // radians. The upper limit of 170 keeps the half angle at 85 degrees or less, where the
    // tangent used for the beam's radius is still moderate, about 11.4.
    const float halfAngle = std::clamp(light->spotAngle, 1.0f, 170.0f) * 0.5f * kDegToRad;
    if (pointCount_ < kMaxPointLights) {
      const auto i = static_cast<std::size_t>(pointCount_++);
      const Vec3 c = Rgb(light->color, light->intensity);
      const float positionRange[4] = {at.x, at.y, at.z, range};
      const float color[3] = {c.x, c.y, c.z};
      // A point light gets -2, which lies below any real cosine. The shader's smoothstep then runs
      // from -2 to -2 * 0.65 + 0.35 = -0.95, so the cone factor is 1 in nearly all directions and
      // the light shines all round.
      const float cone[4] = {axis.x, axis.y, axis.z, spot ? std::cos(halfAngle) : -2};
      std::copy_n(positionRange, 4, pointPositionRange_.begin() + static_cast<std::ptrdiff_t>(4 * i));
      std::copy_n(color, 3, pointColor_.begin() + static_cast<std::ptrdiff_t>(3 * i));
      std::copy_n(cone, 4, pointSpot_.begin() + static_cast<std::ptrdiff_t>(4 * i));
    }
    Color glow = light->color;
    glow.a = Clamp1(0.6f * light->intensity);
    // A range of 10 gives a glow of 0.8 units; ranges of 3.75 and less stay at 0.3, and from 15 on
    // the size stays at 1.2.
    glows_.push_back({at, std::clamp(range * 0.08f, 0.3f, 1.2f), glow});
    if (spot) {
      // The beam ends before the light does. With a range of 10 and a spot angle of 60 degrees it
      // is 7 long and 7 * tan(30) = 4.04 wide in radius at its far end.
      const float length = range * 0.7f;
      lightBeams_.push_back(
          {at, light->transform().rotation(), length, length * std::tan(halfAngle), light->color});
    }
  }
}

// Takes the snapshot that Changed compares with later. Anything new that affects how a static
// shape looks has to be stored here and compared there, or a change to it would go unnoticed. The
// sort position `along` is not touched.
void SceneRenderer::StaticShape::Remake() {
  const ShapePose pose = ShapePose::Of(*renderer);
  shape = renderer->shape;
  instance = InstanceOf(*renderer, pose);
  bounds = BoundsOf(shape, pose);
  poseVersion = renderer->transform().poseVersion();
  color = renderer->color;
  material = renderer->sharedMaterial.get();
  pattern = renderer->pattern;
}

// The material is compared by address only. A change of colour inside a material that stays the
// same one is found by RefreshStatics through MaterialLook.
bool SceneRenderer::StaticShape::Changed() const {
  return renderer->transform().poseVersion() != poseVersion || renderer->color != color ||
         renderer->sharedMaterial.get() != material || renderer->pattern != pattern ||
         renderer->shape != shape;
}

SceneRenderer::MaterialLook SceneRenderer::MaterialLook::Of(const Material& m) {
  return {&m, m.color, m.emissionColor, m.IsKeywordEnabled(Material::kEmission)};
}

// Rebuilds everything kept about static shapes: the snapshots, the materials to watch, the sorted
// order and the buffer. Shapes with an alpha below 1 go to a separate list, because they have to
// be sorted by depth with the see-through movers in each frame.
void SceneRenderer::BatchStatics(const RenderLists& lists) {
  batchedLists_ = lists.serial();
  batchedVersion_ = lists.staticsVersion();
  staticShapes_.clear();
  staticSeeThrough_.clear();
  staticMaterials_.clear();
  // The limits start the wrong way round, so that the first shape sets both of them.
  Vec3 low{1e30f, 1e30f, 1e30f};
  Vec3 high{-1e30f, -1e30f, -1e30f};
  for (const MeshRenderer* renderer : lists.statics()) {
    StaticShape shape;
    shape.renderer = renderer;
    shape.order = renderer->gameObject().creationOrder();
    shape.Remake();
    const Vec3 at = shape.bounds.center;
    const Material* material = shape.material;
    // A material shared by many shapes is watched once; a shape without one has nothing to watch.
    if (material != nullptr &&
        std::none_of(staticMaterials_.begin(), staticMaterials_.end(),
                     [material](const MaterialLook& m) { return m.material == material; }))
      staticMaterials_.push_back(MaterialLook::Of(*material));
    low = {std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, at.z)};
    high = {std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, at.z)};
    (renderer->drawColor().a < 1 ? staticSeeThrough_ : staticShapes_).push_back(shape);
  }
  // Sorted along the axis the static shapes spread furthest on (a street's length), a camera
  // looking along the street sees a few runs of each primitive's batch.
  const Vec3 spread = high - low;
  // A spread of (200, 10, 30) picks x and (10, 20, 30) picks z; on a tie the earlier axis wins.
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  for (StaticShape& s : staticShapes_) {
    s.along = axis == 0 ? s.bounds.center.x : axis == 1 ? s.bounds.center.y : s.bounds.center.z;
  }
  std::sort(staticShapes_.begin(), staticShapes_.end(),
            [](const StaticShape& a, const StaticShape& b) {
              // The primitive comes first, since one draw covers one primitive only. Creation
              // order settles ties, because std::sort promises nothing about the order of equal
              // elements.
              if (a.shape != b.shape) return a.shape < b.shape;
              if (a.along != b.along) return a.along < b.along;
              return a.order < b.order;
            });
  // After the sort each primitive's shapes lie side by side, so a first index and a count describe
  // them: three of one primitive followed by two of the next give {0, 3} and {3, 2}. Position i in
  // staticShapes_ is also instance i in the buffer, which RefreshStatics and DrawStatics rely on.
  staticRanges_ = {};
  staticValues_.clear();
  for (std::size_t i = 0; i < staticShapes_.size(); ++i) {
    Range& range = staticRanges_[static_cast<std::size_t>(staticShapes_[i].shape)];
    if (range.count == 0) range.first = i;
    ++range.count;
    AppendValues(staticValues_, staticShapes_[i].instance);
  }
  stats_.bytesUploaded += statics_->Upload(staticValues_);
  runs_.clear();
  // A primitive cannot have more runs than shapes, so DrawStatics never has to grow this list.
  runs_.reserve(staticShapes_.size() + 1);
}

// Returns false when rewriting in place is not enough: a watched material looks different, a shape
// became another primitive, or its alpha crossed 1 and it belongs in the other list. Updates made
// before that do no harm, as BatchStatics then rebuilds it all. A moved shape keeps its place in
// the order; culling uses its new bounds, so at worst the runs get longer or more numerous.
bool SceneRenderer::RefreshStatics() {
  for (MaterialLook& look : staticMaterials_) {
    if (!(MaterialLook::Of(*look.material) == look)) return false;
  }
  bool rewritten = false;
  for (std::size_t i = 0; i < staticShapes_.size(); ++i) {
    StaticShape& s = staticShapes_[i];
    if (!s.Changed()) continue;
    if (s.renderer->shape != s.shape || s.renderer->drawColor().a < 1) return false;
    s.Remake();
    // Overwrites the values of instance i alone, which keeps the place of the others.
    std::copy(s.instance.values.begin(), s.instance.values.end(),
              staticValues_.begin() + static_cast<std::ptrdiff_t>(i * s.instance.values.size()));
    rewritten = true;
  }
  // These have no place in the static buffer; DrawStatics copies their instance into the frame's
  // see-through list, so a fresh snapshot is enough.
  for (StaticShape& s : staticSeeThrough_) {
    if (!s.Changed()) continue;
    if (s.renderer->shape != s.shape || s.renderer->drawColor().a >= 1) return false;
    s.Remake();
  }
  if (rewritten) stats_.bytesUploaded += statics_->Upload(staticValues_);
  return true;
}

// The serial and version are checked before RefreshStatics runs, since that follows renderer
// pointers kept from the last batch and may do so only while the list is still the one batched.
// The lights come first because their values are sent as uniforms below.
void SceneRenderer::DrawShapes(const RenderLists& lists, const CameraView& view) {
  GatherLights(lists);
  // Static shapes are not expected to change, but code may still move or recolour one (a bare
  // object has nothing on it that says it moves): its place in the batch is rewritten then.
  if (lists.serial() != batchedLists_ || lists.staticsVersion() != batchedVersion_ ||
      !RefreshStatics())
    BatchStatics(lists);

  lit_->Use();
  const Mat4 viewProjection = view.ViewProjection();
  glUniformMatrix4fv(uniforms_.litViewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(uniforms_.sunDirection, sunDirection_.x, sunDirection_.y, sunDirection_.z);
  glUniform3f(uniforms_.sunColor, sunColor_.x, sunColor_.y, sunColor_.z);
  glUniform3f(uniforms_.ambient, kAmbient.x, kAmbient.y, kAmbient.z);
  glUniform1i(uniforms_.pointCount, pointCount_);
  if (pointCount_ > 0) {
    glUniform4fv(uniforms_.pointPositionRange, pointCount_, pointPositionRange_.data());
    glUniform3fv(uniforms_.pointColor, pointCount_, pointColor_.data());
    glUniform4fv(uniforms_.pointSpot, pointCount_, pointSpot_.data());
  }

  // Opaque shapes first, then the see-through ones over them, furthest first, without writing
  // depth. The moving shapes (the convoy, close to the camera) go before the street, so that the
  // depth test skips the street's pixels behind them instead of lighting them first.
  const ViewDepthRange depth(view);
  // DrawMovers and DrawStatics both add to this list and DrawSeeThrough draws it, so it is emptied
  // once, before all three.
  seeThroughShapes_.clear();
  DrawMovers(lists, depth);
  DrawStatics(depth);
  DrawSeeThrough();
}

// Walks each primitive's range and joins shapes in view into runs. With shapes 0 to 4, 10 and 30
// in view, 10 - 4 = 6 is within kRunGap and joins the first run, while 30 - 10 = 20 starts
// another, which gives {0, 11} and {30, 1}. See-through statics are only collected here.
void SceneRenderer::DrawStatics(const ViewDepthRange& depth) {
  constexpr std::size_t kNone = SIZE_MAX;
  for (std::size_t shape = 0; shape < kShapeCount; ++shape) {
    const Range range = staticRanges_[shape];
    runs_.clear();
    std::size_t runFirst = kNone;
    std::size_t last = 0;
    for (std::size_t i = range.first; i < range.first + range.count; ++i) {
      if (!depth.Sees(staticShapes_[i].bounds)) continue;
      if (runFirst == kNone) {
        runFirst = i;
      } else if (i - last > kRunGap) {
        runs_.push_back({runFirst, last + 1 - runFirst});
        runFirst = i;
      }
      last = i;
    }
    // The loop stores a run when the next one starts, so the last is still open here.
    if (runFirst != kNone) runs_.push_back({runFirst, last + 1 - runFirst});
    if (runs_.size() > kMostRuns) {
      // Spans from the start of the first run to the end of the last: {0, 2}, {20, 3}, {40, 1} and
      // {60, 5} become {0, 65}.
      const Range all{runs_.front().first, runs_.back().first + runs_.back().count -
                                               runs_.front().first};
      runs_.clear();
      runs_.push_back(all);
    }
    std::size_t drawn = 0;
    for (const Range& run : runs_) {
      DrawInstances(*statics_, static_cast<PrimitiveShape>(shape), run.first, run.count);
      drawn += run.count;
    }
    // Unseen shapes that were drawn inside a run count as drawn, not as culled.
    stats_.shapesCulled += static_cast<int>(range.count - drawn);
  }
  for (const StaticShape& s : staticSeeThrough_) {
    if (depth.Sees(s.bounds)) {
      seeThroughShapes_.push_back({depth.DepthOf(s.bounds.center), s.shape, s.instance});
    } else {
      ++stats_.shapesCulled;
    }
  }
}

// Works out the pose of each mover anew in every frame, drops those out of view and sorts the rest
// by primitive. See-through ones are set aside with their depth for DrawSeeThrough.
void SceneRenderer::DrawMovers(const RenderLists& lists, const ViewDepthRange& depth) {
  for (auto& list : moving_) list.clear();
  for (const MeshRenderer* renderer : lists.movers()) {
    const ShapePose pose = ShapePose::Of(*renderer);
    if (!depth.Sees(BoundsOf(renderer->shape, pose))) {
      ++stats_.shapesCulled;
      continue;
    }
    if (renderer->drawColor().a < 1) {
      seeThroughShapes_.push_back(
          {depth.DepthOf(pose.position), renderer->shape, InstanceOf(*renderer, pose)});
    } else {
      moving_[static_cast<std::size_t>(renderer->shape)].push_back(InstanceOf(*renderer, pose));
    }
  }
  // One buffer for all primitives, each primitive's shapes together; only what changed since
  // the last frame is written.
  movingValues_.clear();
  std::array<Range, kShapeCount> ranges{};
  for (std::size_t shape = 0; shape < kShapeCount; ++shape) {
    // The instances appended so far are where this primitive starts: lists of two and three shapes
    // give {0, 2} and {2, 3}.
    ranges[shape] = {InstanceCount(movingValues_), moving_[shape].size()};
    for (const ShapeInstance& instance : moving_[shape]) AppendValues(movingValues_, instance);
  }
  stats_.bytesUploaded += movers_->Upload(movingValues_);
  // A second loop, because the whole buffer has to be uploaded before the first draw reads it.
  for (std::size_t shape = 0; shape < kShapeCount; ++shape) {
    DrawInstances(*movers_, static_cast<PrimitiveShape>(shape), ranges[shape].first,
                  ranges[shape].count);
  }
}

// Relies on the lit program and uniforms that DrawShapes set, and on opaque shapes being in the
// depth buffer already, so that they hide what lies behind them.
void SceneRenderer::DrawSeeThrough() {
  if (seeThroughShapes_.empty()) return;
  std::sort(seeThroughShapes_.begin(), seeThroughShapes_.end(),
            [](const SeeThrough& a, const SeeThrough& b) { return a.depth > b.depth; });
  seeThroughValues_.clear();
  for (const SeeThrough& s : seeThroughShapes_) AppendValues(seeThroughValues_, s.instance);
  stats_.bytesUploaded += seeThrough_->Upload(seeThroughValues_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Back to front; neighbours of one primitive share a draw.
  for (std::size_t first = 0; first < seeThroughShapes_.size();) {
    // Only direct neighbours are joined, because the order by depth must hold: box, box, sphere,
    // box takes three draws, with the last box still drawn over the sphere.
    std::size_t end = first + 1;
    while (end < seeThroughShapes_.size() &&
           seeThroughShapes_[end].shape == seeThroughShapes_[first].shape)
      ++end;
    DrawInstances(*seeThrough_, seeThroughShapes_[first].shape, first, end - first);
    first = end;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// An empty range returns before the counters, so primitives that have nothing to show do not add
// to the draw calls.
void SceneRenderer::DrawInstances(InstanceStream& stream, PrimitiveShape shape,
                                  std::size_t first, std::size_t count) {
  if (count == 0) return;
  stream.Draw(static_cast<std::size_t>(shape), first, count);
  ++stats_.drawCalls;
  stats_.instancesDrawn += static_cast<int>(count);
}

// The cone is 1 long and 1 in radius, so scaling by radius, radius and length gives it the beam's
// size. Blending and depth writes are as Draw set them.
void SceneRenderer::DrawBeams(const CameraView& view) {
  if (lightBeams_.empty()) return;
  beamValues_.clear();
  for (const Beam& b : lightBeams_) {
    const Mat4 pose = Mat4::Pose(b.apex, b.rotation, {b.radius, b.radius, b.length});
    for (int row = 0; row < 3; ++row) {
      // The matrix is stored column by column, while the shader wants rows, so the index steps by
      // 4 along a row. Three rows and the colour make 16 floats, the 4 vec4s that beams_ was
      // created for.
      for (int column = 0; column < 4; ++column) beamValues_.push_back(pose.m[column * 4 + row]);
    }
    beamValues_.insert(beamValues_.end(),
                       {Clamp1(b.color.r), Clamp1(b.color.g), Clamp1(b.color.b), kBeamAlpha});
  }
  stats_.bytesUploaded += beams_->Upload(beamValues_);
  beam_->Use();
  const Mat4 viewProjection = view.ViewProjection();
  glUniformMatrix4fv(uniforms_.beamViewProjection, 1, GL_FALSE, viewProjection.m.data());
  // This goes round DrawInstances, which is tied to primitive shapes, so the counters are kept by
  // hand below.
  beams_->Draw(0, 0, lightBeams_.size());
  ++stats_.drawCalls;
  stats_.instancesDrawn += static_cast<int>(lightBeams_.size());
}

// Writes out six complete vertices per quad, 60 floats or 240 bytes, with the centre, size and
// colour repeated in each; the shader spreads them apart by their corner. The quads are drawn in
// the order given, with the blending the caller has set.
void SceneRenderer::DrawBillboards(const std::vector<Billboard>& quads, const CameraView& view,
                                   bool glow) {
  if (quads.empty()) return;
  // Two triangles that share the diagonal from (-1, -1) to (1, 1).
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
  glUniformMatrix4fv(uniforms_.billboardViewProjection, 1, GL_FALSE, viewProjection.m.data());
  glUniform3f(uniforms_.cameraRight, right.x, right.y, right.z);
  glUniform3f(uniforms_.cameraUp, up.x, up.y, up.z);
  glUniform1i(uniforms_.glow, glow ? 1 : 0);
  glBindVertexArray(billboardArray_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
  const std::size_t bytes = billboardVertices_.size() * sizeof(float);
  // Replaces the whole storage instead of writing into it, as particles and glows use this buffer
  // one after the other in the same frame and the first draw may still be reading it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), billboardVertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size() * 6));
  ++stats_.drawCalls;
  stats_.instancesDrawn += static_cast<int>(quads.size());
  stats_.bytesUploaded += bytes;
}

}  // namespace motorcade
