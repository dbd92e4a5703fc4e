#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/window/view_math.h"

namespace motorcade {

class Camera;
class Scene;
class ShaderProgram;
struct PrimitiveMesh;

// The camera the window draws from: the active object tagged "MainCamera" with a Camera, else
// the first active Camera of the scene; nullptr when there is none.
[[nodiscard]] Camera* FindMainCamera(const Scene& scene);
// The view of `camera` on a screen of `screenSize` pixels; without a camera, a view from the
// origin along +z.
[[nodiscard]] CameraView ViewOf(const Camera* camera, Vec2 screenSize);

// Draws the 3D part of a scene with OpenGL 3.3: every active MeshRenderer's primitive with one
// directional light, ambient light and up to eight point lights (no shadows), shining lights
// as glows (spot lights with their beams, lighting only their cones) and particles as
// camera-facing quads in their effect's colours and sizes. Needs a current context for its whole
// life.
class SceneRenderer {
 public:
  static constexpr int kMaxPointLights = 8;

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the viewport of `screenSize` pixels to the camera's colour and draws the scene.
  void Draw(const Scene& scene, Vec2 screenSize);

 private:
  struct GpuMesh {
    uint32_t vertexArray = 0;
    uint32_t buffers[2] = {0, 0};
    int indexCount = 0;
  };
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

  static void Upload(const PrimitiveMesh& mesh, GpuMesh& gpu);
  void DrawShapes(const Scene& scene, const CameraView& view);
  void DrawBeams(const CameraView& view);
  void DrawBillboards(const std::vector<Billboard>& quads, const CameraView& view, bool glow);

  std::unique_ptr<ShaderProgram> lit_;
  std::unique_ptr<ShaderProgram> billboard_;
  std::unique_ptr<ShaderProgram> beam_;
  std::array<GpuMesh, 5> meshes_{};  // by PrimitiveShape
  GpuMesh cone_;                     // the beam of a spot light
  uint32_t billboardArray_ = 0;
  uint32_t billboardBuffer_ = 0;
  std::vector<float> billboardVertices_;
  std::vector<Billboard> glows_;
  std::vector<Billboard> particles_;
  std::vector<Beam> beams_;
};

}  // namespace motorcade
