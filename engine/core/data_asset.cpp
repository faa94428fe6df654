/*
 * Turns a resource path into one shared asset object built from JSON. Loading first looks for a
 * kept instance, then reads and checks the text, creates the registered class and keeps the object
 * before filling its fields. Failures up to creation log a line and give null, while field
 * problems are just logged.
 */
#include "engine/core/data_asset.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace engine {

ENGINE_REGISTER(DataAsset, "Engine.DataAsset", kObjectClassName);

std::shared_ptr<DataAsset> LoadDataAsset(std::string_view path) {
    ResourceSystem& resources = Engine::Current().Resources();
    std::string key(path);
    if (auto kept = std::dynamic_pointer_cast<DataAsset>(resources.FindDataAsset(key))) return kept;
    std::string source = "resources/" + key;
    auto text = resources.LoadText(path);
    if (!text) {
        Log::Error(source + ": no such data asset");
        return nullptr;
    }
    // With exceptions switched off, malformed text gives a discarded value, which the next test
    // catches.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("class") || !j["class"].is_string()) {
        Log::Error(source + ": a data asset is an object with a \"class\"");
        return nullptr;
    }
    const ClassInfo* info = Registry::Find(j["class"].get<std::string>());
    if (info == nullptr || !info->createObject || !info->DerivesFrom("Engine.DataAsset")) {
        Log::Error(source + ": \"" + j["class"].get<std::string>() +
                   "\" is not a data asset class");
        return nullptr;
    }
    auto asset = std::dynamic_pointer_cast<DataAsset>(info->createObject());
    if (!asset) {
        Log::Error(source + ": \"" + info->fullName + "\" is not a data asset class");
        return nullptr;
    }
    asset->path_ = key;
    // The name is the part after the last slash: "facts/boss" gives "boss", and a path without a
    // slash is used whole.
    asset->SetName(key.substr(key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1));
    // Kept before its fields are read, so that assets referring to each other meet one instance.
    resources.KeepDataAsset(key, asset);
    if (auto f = j.find("fields"); f != j.end()) {
        // Puts the asset's path before each field problem. The asset is returned even if some were
        // reported.
        struct Ctx : JsonReadContext {
            std::string source;
            void Write(const std::string& problem) override { Log::Error(source + ": " + problem); }
        } ctx;
        ctx.source = source;
        info->ReadJson(ClassInfo::SelfOf(static_cast<Object*>(asset.get())), *f, ctx);
    }
    return asset;
}

std::vector<DataAsset*> LoadedDataAssets() {
    std::vector<DataAsset*> out;
    for (auto& [path, asset] : Engine::Current().Resources().DataAssets()) {
        if (auto* a = dynamic_cast<DataAsset*>(asset.get())) out.push_back(a);
    }
    // Ordering by instance id makes FindDataAsset choose the live match with the lowest id.
    // Retired assets are not filtered out here.
    std::sort(out.begin(), out.end(), [](const DataAsset* a, const DataAsset* b) {
        return a->InstanceId() < b->InstanceId();
    });
    return out;
}

}  // namespace engine
