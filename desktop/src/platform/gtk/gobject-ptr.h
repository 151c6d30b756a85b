// An owner for one GObject reference, so that no reference is leaked or dropped twice.
#pragma once

#include <glib-object.h>

#include <utility>

namespace vespane::desktop::platform {

template <typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    /// Takes over a reference the caller owns (a "transfer full" result).
    static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
    /// Adds a reference of its own to an object the caller does not own.
    static GObjectPtr ref(T* object) {
        return GObjectPtr(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
    }

    ~GObjectPtr() { reset(); }
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    GObjectPtr(GObjectPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void reset() {
        if (m_object) g_object_unref(std::exchange(m_object, nullptr));
    }

private:
    explicit GObjectPtr(T* object) : m_object(object) {}
    T* m_object = nullptr;
};

}  // namespace vespane::desktop::platform
