/*
 * Keeps attachments in a flat list that is searched linearly, with at most one entry per pair of
 * slot and name.
 */
#include "engine/skeleton/skin.hpp"

namespace engine {

void Skin::SetAttachment(int slot, std::unique_ptr<Attachment> attachment) {
    for (auto& e : entries_) {
        if (e.slot == slot && e.attachment->Name() == attachment->Name()) {
            // Destroys the old attachment, so pointers to it from GetAttachment become invalid.
            e.attachment = std::move(attachment);
            return;
        }
    }
    entries_.push_back({slot, std::move(attachment)});
}

const Attachment* Skin::GetAttachment(int slot, std::string_view name) const {
    for (auto& e : entries_) {
        if (e.slot == slot && e.attachment->Name() == name) return e.attachment.get();
    }
    return nullptr;
}

}  // namespace engine
