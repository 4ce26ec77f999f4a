#pragma once
// The details read so far (media_details.h), kept beside the entries by position. An
// entry never read costs nothing; one read costs its 20 bytes of details (none when
// its headers said nothing) and a share of its block's bookkeeping. Positions are
// grouped in blocks of 64 with a bit each for "read" and "has details", and a block's
// details are packed in position order, so looking one up is a popcount away.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/media_details.h"

class DetailsStore {
public:
    DetailsStore() = default;
    DetailsStore(const DetailsStore& other);
    DetailsStore& operator=(const DetailsStore& other);
    DetailsStore(DetailsStore&&) noexcept = default;
    DetailsStore& operator=(DetailsStore&&) noexcept = default;

    // Whether the entry at position was read (with or without details found).
    bool isRead(std::uint64_t position) const;
    // Its details; empty when unread or when its headers said nothing.
    MediaDetails at(std::uint64_t position) const;
    // Records what was read for the entry at position (replacing an earlier read).
    void put(std::uint64_t position, const MediaDetails& details);

    // The entries at positions (ascending) were erased: their details go and the ones
    // behind move forward with their entries.
    void erase(const std::vector<std::uint64_t>& positions);
    void clear();

    std::size_t readCount() const { return readCount_; }
    // Heap bytes held (the blocks' table and the packed details).
    std::size_t bytesHeld() const;

private:
    // 20 bytes: the wall-clock flag rides in the top bit of the length.
    struct Packed {
        std::uint32_t width, height, lengthAndFlag, takenLow, takenHigh;
    };
    struct Block {
        std::uint64_t read = 0;     // bit k: position 64 * block + k was read
        std::uint64_t present = 0;  // bit k: and details were found, packed in items
        std::unique_ptr<Packed[]> items;
    };
    static Packed pack(const MediaDetails& d);
    static MediaDetails unpack(const Packed& p);

    std::vector<Block> blocks_;
    std::size_t readCount_ = 0;
    std::size_t itemCount_ = 0;
};

// The store as the user-interface thread keeps it, shared without a copy with workers
// that read it (a sort by a details column); a change while one holds it goes into a copy.
class SharedDetails {
public:
    const DetailsStore& get() const { return store_ ? *store_ : empty_; }
    DetailsStore& edit() {
        if (!store_) store_ = std::make_shared<DetailsStore>();
        else if (store_.use_count() != 1) store_ = std::make_shared<DetailsStore>(*store_);
        return *store_;
    }
    std::shared_ptr<const DetailsStore> share() const {
        return store_ ? std::shared_ptr<const DetailsStore>(store_) : std::make_shared<const DetailsStore>();
    }
    void clear() { store_.reset(); }

private:
    std::shared_ptr<DetailsStore> store_;
    static inline const DetailsStore empty_{};
};
