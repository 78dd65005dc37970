#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

// A list that grows by blocks of `Block` elements: appending never moves what
// is already in it, and a long list costs one allocation per block (a deque's
// blocks hold a few hundred bytes). Indexed and walked in order.
template <class T, std::size_t Block = 4096> class TBlockList
{
public:
    void push_back(const T &value)
    {
        if (FBlocks.empty() || FBlocks.back().size() == Block)
            FBlocks.emplace_back().reserve(Block);
        FBlocks.back().push_back(value);
        ++FSize;
    }
    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    void clear()
    {
        FBlocks.clear();
        FSize = 0;
    }
    const T &operator[](std::size_t i) const { return FBlocks[i / Block][i % Block]; }
    T &operator[](std::size_t i) { return FBlocks[i / Block][i % Block]; }
    const T &back() const { return FBlocks.back().back(); }
    T &back() { return FBlocks.back().back(); }

    template <class List, class Value> class TIterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value *;
        using reference = Value &;
        TIterator() = default;
        TIterator(List *list, std::size_t at) : FList(list), FAt(at) {}
        reference operator*() const { return (*FList)[FAt]; }
        pointer operator->() const { return &(*FList)[FAt]; }
        TIterator &operator++()
        {
            ++FAt;
            return *this;
        }
        TIterator operator++(int)
        {
            TIterator was = *this;
            ++FAt;
            return was;
        }
        friend bool operator==(const TIterator &a, const TIterator &b) { return a.FAt == b.FAt; }

    private:
        List *FList = nullptr;
        std::size_t FAt = 0;
    };
    using iterator = TIterator<TBlockList, T>;
    using const_iterator = TIterator<const TBlockList, const T>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, FSize}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, FSize}; }

private:
    std::vector<std::vector<T>> FBlocks;
    std::size_t FSize = 0;
};
