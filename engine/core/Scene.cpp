/*
 * Finds a scene's roots by scanning all of the World's objects, passing over null entries,
 * parented objects and prototypes.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace Engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (GameObject* go : _world->Objects())
        if (go && go->GetScene() == this && !go->GetTransform()->Parent() && !go->IsPrototype()) roots.push_back(go);
    return roots;
}

}  // namespace Engine
