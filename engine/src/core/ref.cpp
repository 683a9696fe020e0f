#include "engine/ref.h"

#include "engine/log.h"

namespace eng {

void dropWeakHandle(WeakBlock* block) {
    if (--block->handles == 0 && !block->object)
        delete block;
}

Ref::~Ref() {
    if (!m_weak)
        return;
    // Handles still out there keep the block and read it as empty from now on.
    m_weak->object = nullptr;
    if (m_weak->handles == 0)
        delete m_weak;
}

void Ref::release() {
    if (m_refCount == 0) {
        // Releasing a dead object would free it twice; refuse and say so.
        log("ref: release of an object without references");
        return;
    }
    if (--m_refCount == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::get().add(this);
    return this;
}

WeakBlock* Ref::weakBlock() {
    if (!m_weak)
        m_weak = new WeakBlock{this, 0};
    return m_weak;
}

void AutoreleasePool::drain() {
    // A destructor may pool more objects (a node removing its children), so
    // the pool is emptied batch by batch until nothing is left.
    std::vector<Ref*> batch;
    while (!m_objects.empty()) {
        batch.swap(m_objects);
        for (Ref* object : batch)
            object->release();
        batch.clear();
    }
    // Keep the grown buffer so a steady frame pools without allocating.
    if (batch.capacity() > m_objects.capacity())
        batch.swap(m_objects);
}

} // namespace eng
