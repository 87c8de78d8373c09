#pragma once

#include <QDBusMessage>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace quillmoor::linuxdesktop {

// The answer to a call on the session bus, or why there is none (an error, no answer within
// the timeout, nobody owning the name).
using BusAnswer = std::function<void(const QDBusMessage& reply, std::optional<std::string> error)>;

// Calls `call` without waiting: `done` gets the answer on the main thread, unless `owner` is
// gone by then.
void callSoon(QObject* owner, const QDBusMessage& call, int timeoutMs, BusAnswer done);

// Calls `call` and waits for the answer at most `timeoutMs`: for what must be done before the
// program ends. Returns why it failed, or none; `reply` (when given) gets the answer.
std::optional<std::string> callNow(const QDBusMessage& call, int timeoutMs,
                                   QDBusMessage* reply = nullptr);

}  // namespace quillmoor::linuxdesktop
