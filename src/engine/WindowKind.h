#pragma once

#include <optional>
#include <string>

#include "platform/Geometry.h"

namespace quillmoor {

// The classification of a notification-centre window.
class WindowKind {
  public:
    enum class Case { banner, panel, widgets, empty, unknown, indeterminate };

    // The window shows banners covering `rect` (top-left space).
    static WindowKind banner(const Rect& rect) { return WindowKind(Case::banner, rect); }
    // The notification panel (its widget editor button was found).
    static WindowKind panel() { return WindowKind(Case::panel); }
    // Widgets and no banner.
    static WindowKind widgets() { return WindowKind(Case::widgets); }
    // No children, or none could be read.
    static WindowKind empty() { return WindowKind(Case::empty); }
    // Nothing recognisable.
    static WindowKind unknown() { return WindowKind(Case::unknown); }
    // Classification was cut off at its budget.
    static WindowKind indeterminate() { return WindowKind(Case::indeterminate); }

    Case kind() const { return case_; }
    bool isBanner() const { return case_ == Case::banner; }
    // The banner rect; only meaningful for banner().
    const Rect& bannerRect() const { return rect_; }

    // "banner WxH at X,Y" or the case name; never fails, whatever the rect holds.
    std::string description() const;

    friend bool operator==(const WindowKind& a, const WindowKind& b) {
        return a.case_ == b.case_ && (a.case_ != Case::banner || a.rect_ == b.rect_);
    }

  private:
    explicit WindowKind(Case c, Rect rect = {}) : case_(c), rect_(rect) {}
    Case case_;
    Rect rect_;
};

}  // namespace quillmoor
