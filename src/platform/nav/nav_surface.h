#pragma once
/// Marks a subtree (a level template's root) as the source of the navigation
/// mesh. While any surface is enabled, the mesh is built from the static
/// colliders on its layers ("Ground" unless authored otherwise); enabling or
/// disabling one (a level cloned, swapped or destroyed) rebuilds the mesh
/// before the next query or crowd step, once every collider of the new level
/// has joined the physics world.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class NavSurface : public Component {
 public:
  NavSurface();

  /// The collider layers that make up the walkable ground and its obstacles.
  LayerMask layers;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
};
