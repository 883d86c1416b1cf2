#pragma once
// Reads the World once per frame and writes the FrameView a backend draws. It decides what
// the screen shows: which camera draws (Camera::Main), with the camera's own view and
// projection; that a camera does not see the body that carries it; what is too far or out
// of view to draw; which meshes share a batch (one per mesh asset and material); which lights
// light the frame and which one casts the shadow; the sky, fog and ambient; the camera's
// post effects; and the interface its InterfaceSource paints. It keeps the batches and the
// read materials from frame to frame, so a steady scene allocates nothing.

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/FontAtlas.h"
#include "engine/render/FrameView.h"
#include "engine/render/InterfaceSource.h"

namespace dm {

class WorldServices;
class Light;
class SceneObject;

class FrameViewBuilder {
 public:
  // Bakes the interface font; a font that cannot be read leaves error() set and the text blank.
  // Without an interface source the frame shows the scene alone.
  explicit FrameViewBuilder(const std::string& fontFile, std::unique_ptr<InterfaceSource> interface = nullptr);
  const std::string& error() const { return error_; }

  // The frame of this world at this drawable size; valid until the next Build.
  const FrameView& Build(WorldServices& world, int width, int height);

  // A viewer's own eye in place of the scene's camera (a replay's free camera): the scene's
  // camera still gives the projection and the post effects, the avatar's body shows, and
  // nothing of the world changes.
  struct FreeCamera {
    bool active = false;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // looking along its +Z, as cameras do
  };
  FreeCamera freeCamera;
  // A line over the interface at the top left; empty shows none.
  std::string caption;

 private:
  using BatchKey = std::tuple<MeshShape, const Asset*, const Asset*>;

  void ChooseCamera(WorldServices& world, const Camera& camera);
  void CollectMeshes(WorldServices& world, const Camera& camera);
  void CollectLights(WorldServices& world);
  void ChooseShadow(WorldServices& world, const Light* sun);
  void ReadEnvironment(WorldServices& world);
  void ReadSnow(const WorldServices& world);
  void ReadPost(WorldServices& world, const Camera& camera);
  // The blur and vignette of one camera's object, the stronger of each kept.
  static void AddScreenEffects(const SceneObject& o, PostSettings& s);
  const MeshBatch& Look(WorldServices& world, const Asset* material);

  std::string error_;
  FontAtlas font_;
  std::unique_ptr<InterfaceSource> interface_;
  FrameView view_;
  std::map<BatchKey, MeshBatch> batches_;
  std::map<const Asset*, MeshBatch> looks_;  // a material's look and picture, read once
};

}  // namespace dm
