/*
 * Plays the game services from memory, timed by the engine's frame count. Each request wraps its
 * work in a closure and passes it to Queue, which stamps it with a due frame and a held flag;
 * Update takes out the due closures and runs them. Open yields a metadata handle, and Read and
 * Commit follow its Filename back to the slot.
 */
#include "engine/services/fake_game_services.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"

namespace engine {
namespace {

std::uint64_t FrameNow() {
    return Engine::Current().GetClock().frameCount;
}

}  // namespace

void FakeGameServices::Queue(Call call, std::function<void()> answer) {
    // This total never goes down, while PendingCount falls as requests are answered.
    ++counts_[call];
    Request r;
    r.call = call;
    auto delay = delays_.find(call);
    // Made at frame 10 with no delay, a request is due at 11; a delay of 3 makes it 14, and a
    // negative delay counts as 0.
    r.dueFrame =
        FrameNow() + 1 +
        static_cast<std::uint64_t>(delay == delays_.end() ? 0 : std::max(delay->second, 0));
    auto held = held_.find(call);
    // Hold and delay are read once, here. A later Hold(call, false) affects new requests only; one
    // already held still needs Release.
    r.held = held != held_.end() && held->second;
    r.answer = std::move(answer);
    requests_.push_back(std::move(r));
}

bool FakeGameServices::Release(Call call, int index) {
    for (auto& r : requests_) {
        // The index goes down only on held requests of this kind, because && stops earlier for the
        // others. Index 1 thus passes the first match and takes the second.
        if (r.call == call && r.held && index-- == 0) {
            r.held = false;
            // Replaces the due frame set by Queue, so any delay still left is dropped.
            r.dueFrame = FrameNow() + 1;
            return true;
        }
    }
    return false;
}

int FakeGameServices::PendingCount(Call call) const {
    int n = 0;
    // Held requests count as pending too.
    for (auto& r : requests_) n += r.call == call ? 1 : 0;
    return n;
}

int FakeGameServices::RequestCount(Call call) const {
    auto it = counts_.find(call);
    return it == counts_.end() ? 0 : it->second;
}

SavedGameRequestStatus FakeGameServices::StatusOf(Call call) const {
    auto it = statuses_.find(call);
    return it == statuses_.end() ? SavedGameRequestStatus::Success : it->second;
}

void FakeGameServices::Update() {
    const std::uint64_t now = FrameNow();
    // Answers may make new requests; those wait for a later frame.
    std::vector<std::function<void()>> due;
    // Answers are moved out during the scan and run after it, since an answer that queues a
    // request would change requests_ and invalidate the iterator. They run in the order they were
    // queued, even when their due frames differ.
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (!it->held && it->dueFrame <= now) {
            due.push_back(std::move(it->answer));
            it = requests_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& answer : due) answer();
}

void FakeGameServices::Authenticate(SignInCallback callback) {
    Queue(Call::Authenticate, [this, callback = std::move(callback)] {
        if (callback) callback(signInResult_);
    });
}

void FakeGameServices::ReportProgress(const std::string& achievementId, double progress,
                                      ReportCallback callback) {
    Queue(Call::ReportProgress, [this, achievementId, progress, callback = std::move(callback)] {
        // Recorded when answered and before the callback, so the callback already finds its own
        // report, failed ones included.
        reports_.push_back({achievementId, progress, reportResult_});
        if (callback) callback(reportResult_);
    });
}

SavedGameMetadataHandle FakeGameServices::MetadataOf(const std::string& name) {
    // Indexing creates an empty slot for an unknown name, at revision 0. The metadata is a
    // snapshot: later commits leave it unchanged.
    const Slot& slot = slots_[name];
    auto m = std::make_shared<SavedGameMetadata>();
    m->Filename = name;
    m->Description = slot.Description;
    m->TotalTimePlayed = slot.PlayedTime;
    m->IsOpen = true;
    m->Revision = slot.Revision;
    return m;
}

void FakeGameServices::OpenWithAutomaticConflictResolution(const std::string& filename,
                                                           DataSource /*source*/,
                                                           ConflictResolutionStrategy /*strategy*/,
                                                           OpenCallback callback) {
    Queue(Call::Open, [this, filename, callback = std::move(callback)] {
        auto status = StatusOf(Call::Open);
        auto metadata = status == SavedGameRequestStatus::Success ? MetadataOf(filename) : nullptr;
        if (callback) callback(status, metadata);
    });
}

void FakeGameServices::ReadBinaryData(const SavedGameMetadataHandle& metadata,
                                      ReadCallback callback) {
    Queue(Call::Read, [this, metadata, callback = std::move(callback)] {
        auto status = StatusOf(Call::Read);
        // A null or closed handle overrides whatever status the test set.
        if (!metadata || !metadata->IsOpen) status = SavedGameRequestStatus::BadInputError;
        std::vector<std::uint8_t> data;
        if (status == SavedGameRequestStatus::Success) data = slots_[metadata->Filename].Data;
        if (callback) callback(status, std::move(data));
    });
}

void FakeGameServices::CommitUpdate(const SavedGameMetadataHandle& metadata,
                                    const SavedGameMetadataUpdate& update,
                                    std::vector<std::uint8_t> data, CommitCallback callback) {
    Queue(Call::Commit,
          [this, metadata, update, data = std::move(data), callback = std::move(callback)] {
              auto status = StatusOf(Call::Commit);
              if (!metadata || !metadata->IsOpen) status = SavedGameRequestStatus::BadInputError;
              // Recorded before the slot changes, whatever the status. The data is copied because
              // the slot needs it below.
              commits_.push_back({metadata, update, data, status});
              SavedGameMetadataHandle result;
              if (status == SavedGameRequestStatus::Success) {
                  Slot& slot = slots_[metadata->Filename];
                  slot.Data = data;
                  // A field left unset in the update keeps the slot's former value.
                  if (update.PlayedTime) slot.PlayedTime = *update.PlayedTime;
                  if (update.Description) slot.Description = *update.Description;
                  ++slot.Revision;
                  // Taken after the increment, so the first commit to a new slot returns revision
                  // 1.
                  result = MetadataOf(metadata->Filename);
              }
              if (callback) callback(status, result);
          });
}

}  // namespace engine
