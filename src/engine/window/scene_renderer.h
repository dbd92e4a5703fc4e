#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/window/instance_stream.h"
#include "engine/window/shape_instance.h"
#include "engine/window/view_math.h"

namespace motorcade {

class Camera;
class Material;
class MeshRenderer;
class RenderLists;
class Scene;
class ShaderProgram;
struct PrimitiveMesh;

// The camera the window draws from: the active object tagged "MainCamera" with a Camera, else
// the first active Camera of the scene; nullptr when there is none.
[[nodiscard]] Camera* FindMainCamera(const Scene& scene);
// The view of `camera` on a screen of `screenSize` pixels; without a camera, a view from the
// origin along +z.
[[nodiscard]] CameraView ViewOf(const Camera* camera, Vec2 screenSize);

// What the last frame cost the 3D view.
struct SceneDrawStats {
  int drawCalls = 0;
  int instancesDrawn = 0;  // shapes, beams, particles and glows
  int shapesCulled = 0;    // out of the camera's view
  std::size_t bytesUploaded = 0;  // instance and particle data sent this frame
};

// Draws the 3D part of a scene with OpenGL 3.3 (or OpenGL ES 3.0): every active MeshRenderer's
// primitive with one directional light, ambient light and up to eight point lights (no shadows),
// shining lights as glows (spot lights with their beams, lighting only their cones) and particles
// as camera-facing quads in their effect's colours and sizes. Shapes of one primitive draw in one
// instanced call; static shapes are batched once per scene load; shapes out of the camera's view
// are skipped. Needs a current context for its whole life.
class SceneRenderer {
 public:
  static constexpr int kMaxPointLights = 8;

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the viewport of `screenSize` pixels to the camera's colour and draws the scene.
  void Draw(const Scene& scene, Vec2 screenSize);
  [[nodiscard]] const SceneDrawStats& lastStats() const { return stats_; }

 private:
  static constexpr std::size_t kShapeCount = 5;  // PrimitiveShape
  struct Beam {
    Vec3 apex;      // the lamp, world units
    Quat rotation;  // the lamp's: the beam runs along its forward axis
    float length;   // world units
    float radius;   // world units at the far end
    Color color;
  };
  struct Billboard {
    Vec3 center;
    float size;  // world units across
    Color color;
  };
  // A static shape batched at the scene's load, with what its instance was made from.
  struct StaticShape {
    ShapeInstance instance;
    BoundingSphere bounds;
    PrimitiveShape shape = PrimitiveShape::Box;
    float along = 0;     // position along the axis the static shapes are sorted on
    uint64_t order = 0;  // creation order of the object, between shapes at one place
    const MeshRenderer* renderer = nullptr;
    uint64_t poseVersion = 0;
    Color color;
    const Material* material = nullptr;
    SurfacePattern pattern = SurfacePattern::None;

    // Makes the instance and the bounds from the renderer as it is now.
    void Remake();
    // Whether the renderer's pose or own fields changed since the instance was made.
    [[nodiscard]] bool Changed() const;
  };
  // What a material gives the shapes that hold it.
  struct MaterialLook {
    const Material* material;
    Color color;
    Color emission;
    bool glows;

    [[nodiscard]] static MaterialLook Of(const Material& m);
    friend bool operator==(const MaterialLook&, const MaterialLook&) = default;
  };
  struct SeeThrough {
    float depth;
    PrimitiveShape shape;
    ShapeInstance instance;
  };
  struct Range {
    std::size_t first;
    std::size_t count;
  };

  static void Upload(const PrimitiveMesh& mesh, GpuMesh& gpu);
  void GatherLights(const RenderLists& lists);
  void BatchStatics(const RenderLists& lists);
  // Rewrites the static shapes that changed anyway; false when the batch must be made again (a
  // shape changed its primitive or its opacity, or a material changed).
  bool RefreshStatics();
  void DrawShapes(const RenderLists& lists, const CameraView& view);
  void DrawStatics(const ViewDepthRange& depth);
  void DrawMovers(const RenderLists& lists, const ViewDepthRange& depth);
  void DrawSeeThrough();
  void DrawBeams(const CameraView& view);
  void DrawBillboards(const std::vector<Billboard>& quads, const CameraView& view, bool glow);
  void DrawInstances(InstanceStream& stream, PrimitiveShape shape, std::size_t first,
                     std::size_t count);

  // Uniform locations, looked up once.
  struct Uniforms {
    int litViewProjection, sunDirection, sunColor, ambient, pointCount, pointPositionRange,
        pointColor, pointSpot, beamViewProjection, billboardViewProjection, cameraRight, cameraUp,
        glow;
  };

  std::unique_ptr<ShaderProgram> lit_;
  std::unique_ptr<ShaderProgram> billboard_;
  std::unique_ptr<ShaderProgram> beam_;
  std::array<GpuMesh, kShapeCount> meshes_{};  // by PrimitiveShape
  GpuMesh cone_;                               // the beam of a spot light
  std::unique_ptr<InstanceStream> statics_;
  std::unique_ptr<InstanceStream> movers_;
  std::unique_ptr<InstanceStream> seeThrough_;
  std::unique_ptr<InstanceStream> beams_;
  uint32_t billboardArray_ = 0;
  uint32_t billboardBuffer_ = 0;
  Uniforms uniforms_{};

  // The static batch: opaque shapes by primitive, each primitive's sorted along one axis so that
  // the shapes in view lie in few runs; see-through ones apart, ordered each frame.
  uint64_t batchedLists_ = 0;  // RenderLists::serial() of the batched scene
  uint64_t batchedVersion_ = 0;
  std::vector<StaticShape> staticShapes_;  // the opaque ones, in buffer order
  std::vector<float> staticValues_;         // what the static buffer holds
  std::vector<MaterialLook> staticMaterials_;
  std::array<Range, kShapeCount> staticRanges_{};
  std::vector<StaticShape> staticSeeThrough_;
  std::vector<Range> runs_;

  // This frame's lights and moving shapes. Kept between frames so that drawing reuses storage.
  Vec3 sunDirection_;
  Vec3 sunColor_;
  int pointCount_ = 0;
  std::array<float, 4 * kMaxPointLights> pointPositionRange_{};
  std::array<float, 3 * kMaxPointLights> pointColor_{};
  std::array<float, 4 * kMaxPointLights> pointSpot_{};
  std::array<std::vector<ShapeInstance>, kShapeCount> moving_;
  std::vector<float> movingValues_;
  std::vector<SeeThrough> seeThroughShapes_;
  std::vector<float> seeThroughValues_;
  std::vector<float> beamValues_;
  std::vector<float> billboardVertices_;
  std::vector<Billboard> glows_;
  std::vector<Billboard> particles_;
  std::vector<Beam> lightBeams_;
  SceneDrawStats stats_;
};

}  // namespace motorcade
