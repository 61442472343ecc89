#pragma once
#include <string>
#include <vector>

namespace Engine {

class GameObject;

// A loaded level or a scene made in code. Objects know their scene; a scene does not own them.
class Scene {
public:
    explicit Scene(std::string name, std::string path = {}) : _name(std::move(name)), _path(std::move(path)) {}
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    bool IsLoaded() const { return _loaded; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    friend class SceneLoader;
    std::string _name;
    std::string _path;
    bool _loaded = true;
};

}  // namespace Engine
