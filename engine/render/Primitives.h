#pragma once
// Procedural meshes. Sizes follow the usual editor primitives: a unit box, a sphere of
// diameter 1, a capsule and a cylinder 2 high and 1 wide along Y, a cone 1 high, a 10 x 10
// plane facing up and a unit quad facing -Z (towards a camera that looks along +Z).
#include <memory>

#include "engine/render/Mesh.h"

namespace Engine::Primitives {

std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 32, int rings = 20);
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 8);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 32);
std::shared_ptr<Mesh> Plane(float size = 10.0f, int subdivisions = 10);
std::shared_ptr<Mesh> Quad(float size = 1.0f);

}  // namespace Engine::Primitives
