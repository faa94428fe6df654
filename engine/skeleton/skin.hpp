#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/attachment.hpp"

namespace engine {

// A named set of attachments, keyed by slot and attachment name. Owns its attachments.
class Skin {
  public:
    explicit Skin(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetAttachment(int slot, std::unique_ptr<Attachment> attachment);
    const Attachment* GetAttachment(int slot, std::string_view name) const;

    struct Entry {
        int slot;
        std::unique_ptr<Attachment> attachment;
    };
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    std::string name_;
    std::vector<Entry> entries_;
};

}  // namespace engine
