/*
 * Keeps a balance for each caller that is refilled without a timer, from the time passed since its
 * last request.
 */
#include "app/CallBudget.h"

#include <algorithm>

namespace quillmoor::app {

CallBudget::CallBudget(double burst, double perSecond) : burst_(burst), perSecond_(perSecond) {}

double CallBudget::leftAt(const Account& account, Clock::time_point now) const {
    // A `now` earlier than the account counts as no time passed. With the defaults, 100 left grows
    // to 200 after half a second and stops at 500.
    const double seconds = std::chrono::duration<double>(now - account.at).count();
    return std::min(burst_, account.left + std::max(0.0, seconds) * perSecond_);
}

bool CallBudget::take(const QString& caller, Clock::time_point now) {
    // Now and then, not at every request: the table is looked through once it has doubled
    // since the last look.
    if (accounts_.size() > lookAt_) {
        accounts_.removeIf([this, now](const QHash<QString, Account>::iterator& account) {
            return leftAt(account.value(), now) >= burst_;
        });
        // With 50 accounts left the next look comes past 100; with 10 left, past 64.
        lookAt_ = std::max(maxKept, 2 * accounts_.size());
    }
    auto found = accounts_.find(caller);
    if (found == accounts_.end()) {
        found = accounts_.insert(caller, Account{burst_, now});
    }
    Account& account = found.value();
    account.left = leftAt(account, now);
    account.at = now;
    if (account.left < 1) {
        return false;
    }
    account.left -= 1;
    return true;
}

}  // namespace quillmoor::app
