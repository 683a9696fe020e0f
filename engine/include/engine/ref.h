#pragma once
// Reference counting, the auto-release pool and weak handles.
//
// Every engine object that the scene graph can own derives from Ref. A new
// object starts with one reference; factories call autorelease() so that the
// object lives until the end of the current frame unless somebody retains it
// (adding a node to a parent retains it). Removing a node from its parent
// does not free it at once: the parent's reference is handed to the pool, so
// a node that removes itself, or is removed while another object walks a
// snapshot of the child list, stays valid until the frame is over.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Ref;

/// Shared block that outlives its object so weak handles can tell it is gone.
struct WeakBlock {
    Ref* object = nullptr;
    uint32_t handles = 0;
};
/// Gives back one handle of `block`; frees the block once its object is gone too.
void dropWeakHandle(WeakBlock* block);

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++m_refCount; }
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Hands one reference to the current auto-release pool (dropped at frame end).
    Ref* autorelease();
    uint32_t referenceCount() const { return m_refCount; }

    /// Used by WeakRef; creates the weak block on first use.
    WeakBlock* weakBlock();

private:
    uint32_t m_refCount = 1;
    WeakBlock* m_weak = nullptr;
};

/// Objects handed over by autorelease(); drained by the director after each frame.
class AutoreleasePool {
public:
    static AutoreleasePool& get();
    void add(Ref* object) { m_objects.push_back(object); }
    /// Releases every pooled reference. Objects released here may pool more.
    void drain();
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

/// Owning smart pointer: retains on copy, releases on destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) {
        if (m_p)
            m_p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    RefPtr& operator=(RefPtr o) {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~RefPtr() {
        if (m_p)
            m_p->release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void reset() { *this = RefPtr(); }

private:
    T* m_p = nullptr;
};

/// Non-owning handle that reads as null once its object has been destroyed.
template <class T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) : m_block(p ? p->weakBlock() : nullptr) { grab(); }
    WeakRef(const WeakRef& o) : m_block(o.m_block) { grab(); }
    WeakRef& operator=(const WeakRef& o) {
        WeakRef copy(o);
        std::swap(m_block, copy.m_block);
        return *this;
    }
    ~WeakRef() { drop(); }

    /// The object, or null once it is gone.
    T* get() const { return m_block ? static_cast<T*>(m_block->object) : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = WeakRef(); }

private:
    void grab() {
        if (m_block)
            ++m_block->handles;
    }
    void drop() {
        if (m_block)
            dropWeakHandle(m_block);
        m_block = nullptr;
    }
    WeakBlock* m_block = nullptr;
};

} // namespace eng
