/*
 * Serves text, parsed templates and scene sources by path, looking in memory first and then under
 * the assets directory. LoadTemplate builds on LoadText, and file reads go through ReadFile once
 * IsSafeResourcePath has accepted the path. Templates and data assets are kept as shared pointers,
 * whose use counts tell UnloadUnusedAssets what can go.
 */
#include "engine/core/resources.hpp"

#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace engine {

bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    // Checks each part between slashes. For "a/b" the parts start at 0 and 2, and start 4 ends the
    // loop; for "a/" the part starting at 2 is empty, so a trailing slash is refused.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == ".." || part == "." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

ResourceSystem::ResourceSystem(std::string assetsDirectory)
    : assetsDirectory_(std::move(assetsDirectory)) {}

std::optional<std::string> ResourceSystem::ReadFile(const std::string& relative) const {
    // With an empty directory the path below would start at the filesystem root.
    if (assetsDirectory_.empty()) return std::nullopt;
    std::ifstream in(assetsDirectory_ + "/" + relative, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> ResourceSystem::LoadText(std::string_view path) {
    std::string key(path);
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    if (!IsSafeResourcePath(path)) return std::nullopt;
    // The bare name comes last, for paths that already carry their extension.
    for (const char* ext : {".json", ".txt", ""}) {
        if (auto text = ReadFile("resources/" + key + ext)) return text;
    }
    return std::nullopt;
}

std::shared_ptr<const Template> ResourceSystem::LoadTemplate(std::string_view path) {
    std::string key(path);
    if (auto it = templates_.find(key); it != templates_.end()) return it->second;
    auto text = LoadText(path);
    if (!text) return nullptr;
    auto tpl = std::make_shared<Template>();
    tpl->path = key;
    // With exceptions off, a syntax error yields a discarded value. Failures are not cached, so a
    // later call tries again.
    tpl->data = nlohmann::json::parse(*text, nullptr, false);
    if (tpl->data.is_discarded() || !tpl->data.is_object()) {
        Log::Error("resources/" + key + ": the template is not valid JSON");
        return nullptr;
    }
    templates_[key] = tpl;
    return tpl;
}

void ResourceSystem::UnloadUnusedAssets() {
    // A count of 1 means that only this cache still holds the entry.
    std::erase_if(templates_, [](const auto& entry) { return entry.second.use_count() == 1; });
    std::erase_if(dataAssets_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

std::shared_ptr<Object> ResourceSystem::FindDataAsset(const std::string& path) const {
    auto it = dataAssets_.find(path);
    return it == dataAssets_.end() ? nullptr : it->second;
}

void ResourceSystem::KeepDataAsset(const std::string& path, std::shared_ptr<Object> asset) {
    dataAssets_[path] = std::move(asset);
}

void ResourceSystem::AddText(std::string path, std::string text) {
    // Drops the template parsed from the former text, so the next LoadTemplate parses the new one.
    // This must happen before path is moved from.
    templates_.erase(path);
    texts_[std::move(path)] = std::move(text);
}

void ResourceSystem::AddScene(std::string name, std::string json) {
    scenes_[std::move(name)] = std::move(json);
}

std::optional<std::string> ResourceSystem::ReadScene(std::string_view name) {
    std::string key(name);
    if (auto it = scenes_.find(key); it != scenes_.end()) return it->second;
    if (!IsSafeResourcePath(name)) return std::nullopt;
    return ReadFile("scenes/" + key + ".scene");
}

bool ResourceSystem::SceneExists(std::string_view name) {
    return ReadScene(name).has_value();
}

}  // namespace engine
