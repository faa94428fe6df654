#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Object;

// A parsed object tree in the scene format, loaded once and shared by its instances.
struct Template {
    std::string path;
    nlohmann::json data;
};

// Files under the assets directory: scenes in scenes/<Name>.scene, resources by path under
// resources/ ("Canvas/WinScreen" is resources/Canvas/WinScreen.json). Text added in memory
// (tests, generated content) shadows the files.
class ResourceSystem {
  public:
    explicit ResourceSystem(std::string assetsDirectory);

    const std::string& AssetsDirectory() const { return assetsDirectory_; }

    // The text of a resource ("Localizations/English"), or none when it does not exist.
    std::optional<std::string> LoadText(std::string_view path);
    // A template by path, parsed once and cached; null when missing or malformed (logged).
    std::shared_ptr<const Template> LoadTemplate(std::string_view path);
    // Frees cached templates and data assets that nothing refers to.
    void UnloadUnusedAssets();
    std::size_t CachedTemplateCount() const { return templates_.size(); }

    // Data assets by path, created once per run (see data_asset.hpp).
    std::shared_ptr<Object> FindDataAsset(const std::string& path) const;
    void KeepDataAsset(const std::string& path, std::shared_ptr<Object> asset);
    const std::unordered_map<std::string, std::shared_ptr<Object>>& DataAssets() const {
        return dataAssets_;
    }

    void AddText(std::string path, std::string text);
    void AddScene(std::string name, std::string json);
    // The scene file's text by scene name, or none.
    std::optional<std::string> ReadScene(std::string_view name);
    bool SceneExists(std::string_view name);

  private:
    std::optional<std::string> ReadFile(const std::string& relative) const;

    std::string assetsDirectory_;
    std::unordered_map<std::string, std::string> texts_;
    std::unordered_map<std::string, std::string> scenes_;
    std::unordered_map<std::string, std::shared_ptr<const Template>> templates_;
    std::unordered_map<std::string, std::shared_ptr<Object>> dataAssets_;
};

// A resource path is relative and stays inside the assets: no "..", no leading "/".
bool IsSafeResourcePath(std::string_view path);

}  // namespace engine
