#include "engine/video/video_module.hpp"

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/video/video_player.hpp"

namespace engine {

VideoModule& VideoModule::Get() {
    return Engine::Current().GetOrAddModule<VideoModule>();
}

VideoModule* VideoModule::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e != nullptr ? e->GetModule<VideoModule>() : nullptr;
}

void VideoModule::Animate(float dt, float /*unscaledDt*/) {
    // Counted before the players move on, so a request of this frame waits whole frames.
    if (returnMemoryIn_ > 0 && --returnMemoryIn_ == 0) {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        ++memoryReturns_;
    }
    // End handlers may start, stop or destroy players.
    snapshot_.assign(players_.begin(), players_.end());
    for (auto& h : snapshot_) {
        if (VideoPlayer* p = h.Get(); p != nullptr && p->IsActiveAndEnabled()) p->Advance(dt);
    }
    snapshot_.clear();
}

void VideoModule::Register(VideoPlayer* player) {
    if (std::find(players_.begin(), players_.end(), player) == players_.end())
        players_.push_back(player);
}

void VideoModule::Unregister(VideoPlayer* player) {
    std::erase(players_, player);
}

}  // namespace engine
