#include "core/context.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/input.h"
#include "engine/ref.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"

namespace eng {

EngineContext::EngineContext()
    : m_files(std::make_unique<FileUtils>()), m_textures(std::make_unique<TextureCache>()),
      m_frames(std::make_unique<SpriteFrameCache>()), m_pool(std::make_unique<AutoreleasePool>()),
      m_scheduler(std::make_unique<Scheduler>()), m_actions(std::make_unique<ActionManager>()),
      m_input(std::make_unique<InputDispatcher>()) {}

EngineContext::~EngineContext() {
    clear();
    m_input.reset();
    m_actions.reset();
    m_scheduler.reset();
    m_pool->drain();
    m_pool.reset();
    m_frames.reset();
    m_textures.reset();
    m_files.reset();
}

void EngineContext::clear() {
    m_pool->drain();
    m_actions->clear();
    m_scheduler->removeAll();
    m_input->removeAll();
    m_pool->drain();
    m_frames->removeAll();
    m_textures->clear();
}

// The services live as long as the director, which lives until the process
// ends: nodes still alive at exit may unschedule themselves or pool
// references, and every service they reach is still there.
FileUtils& FileUtils::get() {
    return Director::get().context().files();
}
TextureCache& TextureCache::get() {
    return Director::get().context().textures();
}
SpriteFrameCache& SpriteFrameCache::get() {
    return Director::get().context().frames();
}
AutoreleasePool& AutoreleasePool::get() {
    return Director::get().context().pool();
}
Scheduler& Scheduler::get() {
    return Director::get().context().scheduler();
}
ActionManager& ActionManager::get() {
    return Director::get().context().actions();
}
InputDispatcher& InputDispatcher::get() {
    return Director::get().context().input();
}

} // namespace eng
