#pragma once

#include <QHash>
#include <QString>
#include <chrono>

namespace quillmoor::app {

// How many requests each caller on the bus may make: `burst` at once, then `perSecond` for as
// long as it keeps asking. A panel asks a few dozen times when its menu opens; a program that
// floods the menu with requests gets its answers at that rate and refusals beyond it, so the
// program goes on placing banners meanwhile. Callers are told apart by their unique bus name;
// those whose budget is whole again are forgotten, so the table stays small.
class CallBudget {
  public:
    using Clock = std::chrono::steady_clock;

    explicit CallBudget(double burst = 500, double perSecond = 200);

    // Takes one request from `caller`'s budget at `now`; false when it has none left.
    bool take(const QString& caller, Clock::time_point now = Clock::now());

  private:
    struct Account {
        double left;
        Clock::time_point at;
    };
    double leftAt(const Account& account, Clock::time_point now) const;

    // Past this many callers, those with their whole budget back are dropped.
    static constexpr qsizetype maxKept = 64;

    double burst_;
    double perSecond_;
    QHash<QString, Account> accounts_;
    qsizetype lookAt_ = maxKept;
};

}  // namespace quillmoor::app
