#pragma once

#include <string>

namespace engine {

enum class AttachmentType { Region, Path };

// Something a slot shows or uses: a textured quad or a path for path constraints. Owned by its
// skin; shared by every skeleton of the same data.
class Attachment {
  public:
    virtual ~Attachment() = default;
    AttachmentType Type() const { return type_; }
    const std::string& Name() const { return name_; }

  protected:
    Attachment(AttachmentType type, std::string name) : type_(type), name_(std::move(name)) {}

  private:
    AttachmentType type_;
    std::string name_;
};

}  // namespace engine
