#pragma once
// The engine's services, owned together by the director: files, textures,
// sprite frames, the auto-release pool, the scheduler, the actions and the
// input dispatcher. Each class's get() reaches its service here.

#include <memory>

namespace eng {

class ActionManager;
class AutoreleasePool;
class FileUtils;
class InputDispatcher;
class Scheduler;
class SpriteFrameCache;
class TextureCache;

class EngineContext {
public:
    EngineContext();
    /// clear(), then the services go in the reverse of their making.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// Ends whatever the running game left behind, in this order: orphaned
    /// objects in the pool die first, dropping their own actions and
    /// schedules; the actions, schedules and listeners still left belong to
    /// nodes kept alive elsewhere and are forgotten; what that released is
    /// drained; then the frames go, and the textures they pointed into last.
    /// File locations are kept.
    void clear();

    FileUtils& files() { return *m_files; }
    TextureCache& textures() { return *m_textures; }
    SpriteFrameCache& frames() { return *m_frames; }
    AutoreleasePool& pool() { return *m_pool; }
    Scheduler& scheduler() { return *m_scheduler; }
    ActionManager& actions() { return *m_actions; }
    InputDispatcher& input() { return *m_input; }

private:
    // Made in this order. Frames point into textures, and everything that
    // dies may still auto-release, so the pool outlives the node services.
    std::unique_ptr<FileUtils> m_files;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<SpriteFrameCache> m_frames;
    std::unique_ptr<AutoreleasePool> m_pool;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actions;
    std::unique_ptr<InputDispatcher> m_input;
};

} // namespace eng
