// A multicast callback a model raises and its views subscribe to (an
// airport's refresh, an area's redraw). Raising one with no subscriber does
// nothing. Subscribers run in the order they were added; one added while the
// event is being raised first runs on the next raise, one removed meanwhile
// is skipped from then on.
#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <deque>

template <class... Args>
class ModelEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) {
        Compact();
        const int id = ++m_nextId;
        m_handlers.push_back({id, std::move(handler), false});
        return id;
    }
    void Remove(int id) {
        for (auto& entry : m_handlers)
            if (entry.id == id) {
                // Only marked: the handler may be the one running right now.
                entry.removed = true;
                m_dirty = true;
            }
        Compact();
    }
    void Invoke(Args... args) {
        struct Depth {
            ModelEvent& e;
            explicit Depth(ModelEvent& ev) : e(ev) { ++e.m_depth; }
            ~Depth() {
                --e.m_depth;
                e.Compact();
            }
        } depth(*this);
        const size_t count = m_handlers.size();
        // A deque keeps the entries in place while a handler adds subscribers.
        for (size_t i = 0; i < count; ++i)
            if (!m_handlers[i].removed && m_handlers[i].fn) m_handlers[i].fn(args...);
    }
    void operator()(Args... args) { Invoke(args...); }
    size_t Count() const {
        size_t n = 0;
        for (const auto& entry : m_handlers) n += (!entry.removed && entry.fn) ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        int id;
        Handler fn;
        bool removed = false;
    };
    void Compact() {
        if (!m_dirty || m_depth > 0) return;
        std::erase_if(m_handlers, [](const Entry& e) { return e.removed; });
        m_dirty = false;
    }
    std::deque<Entry> m_handlers;
    int m_nextId = 0;
    int m_depth = 0;
    bool m_dirty = false;
};
