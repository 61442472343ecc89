#pragma once
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class World;

// A loaded level or a scene made in code. Objects know their scene; a scene does not own them.
class Scene {
public:
    Scene(World& world, std::string name, std::string path = {})
        : _world(&world), _name(std::move(name)), _path(std::move(path)) {}
    World& GetWorld() const { return *_world; }
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    bool IsLoaded() const { return _loaded; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    friend class SceneLoader;
    World* _world;
    std::string _name;
    std::string _path;
    bool _loaded = true;
};

}  // namespace Engine
