/*
 * Keeps handlers in a shared list that the tokens refer to only weakly. Adding a handler gives it
 * an id, and destroying its token erases the entry with that id if the list still exists. Nothing
 * here locks, so adding, posting and dropping tokens belong on one thread.
 */
#include "platform/ChangeHandlers.h"

#include <cstdint>
#include <vector>

namespace quillmoor {

struct ChangeHandlers::Entries {
    struct Entry {
        std::uint64_t id;
        std::function<void()> handler;
    };
    std::vector<Entry> list;
    std::uint64_t nextId = 1;
};

class ChangeHandlers::Token final : public SystemObserverToken {
  public:
    Token(std::weak_ptr<ChangeHandlers::Entries> entries, std::uint64_t id)
        : entries_(std::move(entries)), id_(id) {}
    ~Token() override {
        if (auto entries = entries_.lock()) {
            std::erase_if(entries->list, [this](const auto& e) { return e.id == id_; });
        }
    }

  private:
    std::weak_ptr<ChangeHandlers::Entries> entries_;
    std::uint64_t id_;
};

ChangeHandlers::ChangeHandlers() : entries_(std::make_shared<Entries>()) {}
ChangeHandlers::~ChangeHandlers() = default;

std::unique_ptr<SystemObserverToken> ChangeHandlers::add(std::function<void()> handler) {
    const std::uint64_t id = entries_->nextId++;
    entries_->list.push_back(Entries::Entry{id, std::move(handler)});
    return std::make_unique<Token>(entries_, id);
}

void ChangeHandlers::post() const {
    // Iterating a copy keeps the loop valid when a handler changes the list, and keeps a handler's
    // captures alive while it destroys its own token.
    const auto snapshot = entries_->list;
    for (const auto& entry : snapshot) {
        entry.handler();
    }
}

int ChangeHandlers::count() const {
    return static_cast<int>(entries_->list.size());
}

}  // namespace quillmoor
