#pragma once

#include <glib-object.h>

#include <utility>

namespace quillmoor::linuxdesktop {

// Owns one reference to a GObject (an AtspiAccessible, for instance) and drops it when done.
template <typename T>
class GObjectRef {
  public:
    GObjectRef() = default;
    // Takes over a reference the caller already owns (a "transfer full" result).
    static GObjectRef adopt(T* object) { return GObjectRef(object); }
    // Adds a reference of its own to a borrowed object.
    static GObjectRef share(T* object) {
        if (object != nullptr) {
            g_object_ref(object);
        }
        return GObjectRef(object);
    }

    GObjectRef(const GObjectRef& other) : object_(other.object_) {
        if (object_ != nullptr) {
            g_object_ref(object_);
        }
    }
    GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectRef& operator=(GObjectRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectRef() {
        if (object_ != nullptr) {
            g_object_unref(object_);
        }
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const GObjectRef& a, const GObjectRef& b) {
        return a.object_ == b.object_;
    }

  private:
    explicit GObjectRef(T* object) : object_(object) {}
    T* object_ = nullptr;
};

// Collects the GError of one call and frees it.
class GErrorSlot {
  public:
    GErrorSlot() = default;
    GErrorSlot(const GErrorSlot&) = delete;
    GErrorSlot& operator=(const GErrorSlot&) = delete;
    ~GErrorSlot() { clear(); }

    GError** out() {
        clear();
        return &error_;
    }
    explicit operator bool() const { return error_ != nullptr; }
    const char* message() const { return error_ != nullptr ? error_->message : ""; }
    void clear() {
        if (error_ != nullptr) {
            g_error_free(error_);
            error_ = nullptr;
        }
    }

  private:
    GError* error_ = nullptr;
};

}  // namespace quillmoor::linuxdesktop
