/*
 * Provides containers and a record type that act as references: copying one copies a shared_ptr,
 * so a change made through one copy shows in the others. List and Array put their own operations
 * on one shared vector, while Dictionary pairs an ordered vector with a hash index. The container
 * constructors turn a null storage pointer into new empty storage, so methods use it without
 * checking; Shared alone may be null. Equality here, by SameAs or ==, means the same storage, not
 * equal contents.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// Containers held by script components. Each is a shared reference: copying one (also through
// the field registry, as a checkpoint snapshot does) shares its contents, the way a list field
// of a managed object would. Default construction makes a new empty container.
namespace engine {

// What List and Array share: a shared vector with indexing and iteration.
template <class T>
class SharedVector {
  public:
    using value_type = T;
    using Storage = std::vector<T>;

    // The index must lie in 0 to size - 1; nothing checks it, and a negative int becomes a huge
    // unsigned value.
    T& operator[](int i) { return (*items_)[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return (*items_)[static_cast<std::size_t>(i)]; }
    auto begin() { return items_->begin(); }
    auto end() { return items_->end(); }
    auto begin() const { return items_->cbegin(); }
    auto end() const { return items_->cend(); }

    Storage& Items() { return *items_; }
    const Storage& Items() const { return *items_; }
    const std::shared_ptr<Storage>& Shared() const { return items_; }
    // Two lists that each hold 1, 2 are not the same unless one was copied from the other.
    bool SameAs(const SharedVector& o) const { return items_ == o.items_; }

  protected:
    // Null becomes new storage, which lets the methods dereference items_ freely. A moved-from
    // container has lost its storage and must be assigned again before use.
    explicit SharedVector(std::shared_ptr<Storage> shared)
        : items_(shared ? std::move(shared) : std::make_shared<Storage>()) {}
    std::shared_ptr<Storage> items_;
};

template <class T>
class List : public SharedVector<T> {
    using SharedVector<T>::items_;

  public:
    using Storage = typename SharedVector<T>::Storage;

    List() : SharedVector<T>(nullptr) {}
    List(std::initializer_list<T> init) : SharedVector<T>(std::make_shared<Storage>(init)) {}
    // Adopts the storage without copying the items, so changes reach its other holders too.
    explicit List(std::shared_ptr<Storage> shared) : SharedVector<T>(std::move(shared)) {}

    int Count() const { return static_cast<int>(items_->size()); }
    bool Empty() const { return items_->empty(); }
    void Add(T value) { items_->push_back(std::move(value)); }
    // The index may be 0 to Count(), where Count() appends. Inserting x at 2 into a, b, c gives a,
    // b, x, c. Iterators and item references taken earlier may no longer be valid.
    void Insert(int index, T value) { items_->insert(items_->begin() + index, std::move(value)); }
    void Clear() { items_->clear(); }
    // Here the index must be below Count(), as there has to be an item to erase.
    void RemoveAt(int index) { items_->erase(items_->begin() + index); }
    // Removes the first equal item; false when there is none.
    bool Remove(const T& value) {
        auto it = std::find(items_->begin(), items_->end(), value);
        if (it == items_->end()) return false;
        items_->erase(it);
        return true;
    }
    bool Contains(const T& value) const {
        return std::find(items_->begin(), items_->end(), value) != items_->end();
    }
    int IndexOf(const T& value) const {
        auto it = std::find(items_->begin(), items_->end(), value);
        return it == items_->end() ? -1 : static_cast<int>(it - items_->begin());
    }
    template <class Pred>
    int RemoveAll(Pred pred) {
        // Returns how many items were removed; the rest keep their order.
        return static_cast<int>(std::erase_if(*items_, pred));
    }
};

// A fixed-length shared array (length set at creation or by Resize).
template <class T>
class Array : public SharedVector<T> {
    using SharedVector<T>::items_;

  public:
    using Storage = typename SharedVector<T>::Storage;

    Array() : SharedVector<T>(nullptr) {}
    // A negative length counts as 0, and the items are value-initialized: Array<int>(3) holds
    // three zeros, whereas Array<int>{3} picks the list constructor and holds the single item 3.
    explicit Array(int length)
        : SharedVector<T>(
              std::make_shared<Storage>(static_cast<std::size_t>(std::max(length, 0)))) {}
    Array(std::initializer_list<T> init) : SharedVector<T>(std::make_shared<Storage>(init)) {}
    explicit Array(std::shared_ptr<Storage> shared) : SharedVector<T>(std::move(shared)) {}

    int Length() const { return static_cast<int>(items_->size()); }
    // Acts on the shared storage, so each copy sees the new length. Going from 3 to 5 keeps the
    // three items and adds two value-initialized ones; shrinking drops items from the end.
    void Resize(int length) { items_->resize(static_cast<std::size_t>(std::max(length, 0))); }
};

// A shared dictionary that enumerates in insertion order.
template <class K, class V>
class Dictionary {
  public:
    using key_type = K;
    using mapped_type = V;
    // For each key, index holds its position in entries. The two must change together, or look-ups
    // reach the wrong entry.
    struct Storage {
        std::vector<std::pair<K, V>> entries;
        std::unordered_map<K, std::size_t> index;
    };

    Dictionary() : data_(std::make_shared<Storage>()) {}
    explicit Dictionary(std::shared_ptr<Storage> shared)
        : data_(shared ? std::move(shared) : std::make_shared<Storage>()) {}

    int Count() const { return static_cast<int>(data_->entries.size()); }
    bool ContainsKey(const K& key) const { return data_->index.count(key) != 0; }
    // Adds or replaces.
    void Set(const K& key, V value) {
        auto it = data_->index.find(key);
        if (it != data_->index.end()) {
            // Replacing a value leaves the key at its old place in the enumeration order.
            data_->entries[it->second].second = std::move(value);
        } else {
            // The index entry is made first because the size before the append is the new
            // position: with two entries present, the third gets 2.
            data_->index.emplace(key, data_->entries.size());
            data_->entries.emplace_back(key, std::move(value));
        }
    }
    // Adds a new key; false (and no change) when it exists.
    bool Add(const K& key, V value) {
        if (ContainsKey(key)) return false;
        Set(key, std::move(value));
        return true;
    }
    // The pointer leads into the entries vector, so adding or removing a key can invalidate it.
    // Use it before the next such change.
    V* Find(const K& key) {
        auto it = data_->index.find(key);
        return it == data_->index.end() ? nullptr : &data_->entries[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = data_->index.find(key);
        return it == data_->index.end() ? nullptr : &data_->entries[it->second].second;
    }
    // When the key is missing, out keeps its earlier value.
    bool TryGetValue(const K& key, V& out) const {
        const V* v = Find(key);
        if (v == nullptr) return false;
        out = *v;
        return true;
    }
    bool Remove(const K& key) {
        auto it = data_->index.find(key);
        if (it == data_->index.end()) return false;
        // The position is copied out because erasing the index entry ends the life of the
        // iterator.
        std::size_t pos = it->second;
        data_->entries.erase(data_->entries.begin() + static_cast<std::ptrdiff_t>(pos));
        data_->index.erase(it);
        // Entries behind the removed one have moved down by one, so their positions must follow.
        // With a, b, c at 0, 1, 2, removing b leaves c at 1. This pass makes removal linear in the
        // number of keys.
        for (auto& [k, i] : data_->index) {
            if (i > pos) --i;
        }
        return true;
    }
    void Clear() {
        data_->entries.clear();
        data_->index.clear();
    }
    // The pairs are writable here, but only the value may be changed: a new key in first would not
    // reach the index.
    auto begin() { return data_->entries.begin(); }
    auto end() { return data_->entries.end(); }
    auto begin() const { return data_->entries.cbegin(); }
    auto end() const { return data_->entries.cend(); }

    const std::shared_ptr<Storage>& Shared() const { return data_; }
    bool SameAs(const Dictionary& o) const { return data_ == o.data_; }

  private:
    std::shared_ptr<Storage> data_;
};

// A shared record: a reference to one plain object (null allowed).
template <class T>
class Shared {
  public:
    using element_type = T;

    Shared() = default;
    Shared(std::nullptr_t) {}
    explicit Shared(std::shared_ptr<T> p) : ptr_(std::move(p)) {}
    template <class... A>
    static Shared Make(A&&... args) {
        return Shared(std::make_shared<T>(std::forward<A>(args)...));
    }

    T* Get() const { return ptr_.get(); }
    // There is no null check, so test the reference before using -> or * on it.
    T* operator->() const { return ptr_.get(); }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    const std::shared_ptr<T>& Ptr() const { return ptr_; }
    friend bool operator==(const Shared& a, const Shared& b) { return a.ptr_ == b.ptr_; }
    friend bool operator==(const Shared& a, std::nullptr_t) { return a.ptr_ == nullptr; }

  private:
    std::shared_ptr<T> ptr_;
};

}  // namespace engine
