#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs/prefs.hpp"

namespace engine {

// Keeps the values in memory only; Save() succeeds without writing anything. Tests use it, and
// FilePreferenceStore builds on it. Not thread-safe: the game uses preferences on the main thread.
class MemoryPreferenceStore : public PreferenceStore {
  public:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Save() override { return true; }
    const Values& AllValues() const { return values_; }

  protected:
    Values values_;

  private:
    void Set(std::string_view key, Value value);
};

}  // namespace engine
