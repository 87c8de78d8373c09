#include "platform/SystemEventHandlers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillmoor {

struct SystemEventHandlers::Entries {
    struct Entry {
        std::uint64_t id;
        SystemEvent event;
        std::function<void()> handler;
    };
    std::vector<Entry> list;
    std::uint64_t nextId = 1;
};

class SystemEventHandlers::Token final : public SystemObserverToken {
  public:
    Token(std::weak_ptr<SystemEventHandlers::Entries> entries, std::uint64_t id)
        : entries_(std::move(entries)), id_(id) {}
    ~Token() override {
        if (auto entries = entries_.lock()) {
            std::erase_if(entries->list, [this](const auto& e) { return e.id == id_; });
        }
    }

  private:
    std::weak_ptr<SystemEventHandlers::Entries> entries_;
    std::uint64_t id_;
};

SystemEventHandlers::SystemEventHandlers() : entries_(std::make_shared<Entries>()) {}
SystemEventHandlers::~SystemEventHandlers() = default;

std::unique_ptr<SystemObserverToken> SystemEventHandlers::add(SystemEvent event,
                                                              std::function<void()> handler) {
    const std::uint64_t id = entries_->nextId++;
    entries_->list.push_back(Entries::Entry{id, event, std::move(handler)});
    return std::make_unique<Token>(entries_, id);
}

void SystemEventHandlers::post(SystemEvent event) const {
    const auto snapshot = entries_->list;
    for (const auto& entry : snapshot) {
        if (entry.event == event) {
            entry.handler();
        }
    }
}

int SystemEventHandlers::count(SystemEvent event) const {
    return static_cast<int>(std::count_if(entries_->list.begin(), entries_->list.end(),
                                          [event](const auto& e) { return e.event == event; }));
}

}  // namespace quillmoor
