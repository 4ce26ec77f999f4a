#pragma once
// The entries of the last accepted scan, as the user-interface thread keeps them: read
// like a vector, and shared without a copy with a worker that reads them (a duplicate
// analysis of a million entries). A change made while a worker still holds the list goes
// into a copy of its own, so the worker's list never changes under it.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "catalog/media_entry.h"

class EntryList {
public:
    using Entries = std::vector<MediaEntry>;

    EntryList() = default;
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    // Replaces the entries (a new scan's).
    EntryList& operator=(Entries&& entries) {
        list_ = std::make_shared<Entries>(std::move(entries));
        return *this;
    }
    // Empties the list and gives its memory back (a worker still holding it keeps its own).
    void clear() { list_.reset(); }
    // Empties the list and hands over what it held, to be freed elsewhere.
    std::shared_ptr<Entries> release() { return std::move(list_); }

    // Read access, as to a vector.
    operator const Entries&() const { return list_ ? *list_ : empty_; }
    const Entries& all() const { return *this; }
    std::size_t size() const { return all().size(); }
    bool empty() const { return all().empty(); }
    const MediaEntry& operator[](std::size_t i) const { return all()[i]; }
    const MediaEntry& at(std::size_t i) const { return all().at(i); }
    Entries::const_iterator begin() const { return all().begin(); }
    Entries::const_iterator end() const { return all().end(); }
    const MediaEntry* data() const { return all().data(); }

    // The entries to change in place: the list itself while nobody else holds it,
    // otherwise a copy that replaces it here.
    Entries& edit() {
        if (!list_)
            list_ = std::make_shared<Entries>();
        else if (list_.use_count() != 1)
            list_ = std::make_shared<Entries>(*list_);
        return *list_;
    }

    // The entries as they are now, for a worker to read while this list goes on.
    std::shared_ptr<const Entries> share() const {
        return list_ ? std::shared_ptr<const Entries>(list_) : std::make_shared<const Entries>();
    }

private:
    std::shared_ptr<Entries> list_;
    static inline const Entries empty_{};
};
