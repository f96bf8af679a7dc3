#pragma once
// Inside the runtime library only: the one worker thread that reads and parses content for
// asynchronous loads (Resources::LoadAsync, SceneManager::LoadSceneAsync). Work runs on the worker
// in the order queued; each completion runs on the main thread in the frame poll
// (Resources::PollAsync).
#include <functional>

namespace engine::detail {

void QueueContentWork(std::function<void()> work, std::function<void()> done);

}  // namespace engine::detail
