// The message bus. A sender posts a SendType with an argument array and every
// handler registered for that type runs at once, first registered first,
// nested inside the post. The handler list is copied before the handlers run,
// so registrations changed by a handler apply from the next send on. A
// handler's exception stops the send and reaches the poster.
#pragma once
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/MsgArg.h"
#include "core/SendType.h"
#include "core/Singleton.h"

// A handler: a function bound to an owner and a slot. Two handlers are equal
// when owner and slot are equal; that drives duplicate suppression and removal.
class BroadcastCallBack {
public:
    BroadcastCallBack() = default;
    BroadcastCallBack(const void* owner, int slot, std::function<void(MsgArgs)> fn)
        : owner_(owner), slot_(slot), fn_(std::make_shared<std::function<void(MsgArgs)>>(std::move(fn))) {}
    // A member function of `obj` as handler; the member's address is the slot identity.
    template <class C>
    static BroadcastCallBack Of(C* obj, void (C::*method)(MsgArgs), int slot) {
        return BroadcastCallBack(obj, slot, [obj, method](MsgArgs a) { (obj->*method)(a); });
    }
    bool operator==(const BroadcastCallBack& o) const { return owner_ == o.owner_ && slot_ == o.slot_; }
    void operator()(MsgArgs args) const { (*fn_)(args); }
    const void* owner() const { return owner_; }
    int slot() const { return slot_; }

private:
    const void* owner_ = nullptr;
    int slot_ = 0;
    std::shared_ptr<const std::function<void(MsgArgs)>> fn_;
};

template <class T, class K>
class BaseSend : public Singleton<K> {
public:
    void BaseRegisterMsg(T type, const BroadcastCallBack& cb) {
        auto& list = broadcastTable[type];
        for (auto& h : list)
            if (h == cb) return;
        list.push_back(cb);
    }
    void BaseUnregisterMsg(T type, const BroadcastCallBack& cb) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        auto& list = it->second;
        for (auto h = list.begin(); h != list.end(); ++h)
            if (*h == cb) {
                list.erase(h);
                return;
            }
    }
    void BaseSendMsg(T type, MsgArgs args) {
        auto it = broadcastTable.find(type);
        if (it == broadcastTable.end()) return;
        // Snapshot buffers are kept per nesting depth and reused, so a steady
        // send allocates nothing.
        if (depth_ >= snapshots_.size()) snapshots_.emplace_back();
        auto& snap = snapshots_[depth_];
        snap.assign(it->second.begin(), it->second.end());
        ++depth_;
        struct DepthGuard {
            size_t& d;
            std::vector<BroadcastCallBack>& s;
            ~DepthGuard() {
                s.clear();
                --d;
            }
        } guard{depth_, snap};
        for (size_t i = 0; i < snap.size(); ++i) snap[i](args);
    }
    // Number of handlers registered for `type` (the list stays once created).
    size_t HandlerCount(T type) const {
        auto it = broadcastTable.find(type);
        return it == broadcastTable.end() ? 0 : it->second.size();
    }
    bool HasList(T type) const { return broadcastTable.count(type) != 0; }

    std::map<T, std::vector<BroadcastCallBack>> broadcastTable;

private:
    std::deque<std::vector<BroadcastCallBack>> snapshots_;  // deque: references survive growth
    size_t depth_ = 0;
};

class Send : public BaseSend<SendType, Send> {
public:
    static void SendMsg(SendType type, MsgArgs args) {
        Observe(type, args);
        Instance().BaseSendMsg(type, args);
    }
    // Argument-less messages share one empty array.
    static void SendMsg(SendType type) { SendMsg(type, MsgArgs{}); }
    // Posts with the values on the stack: Send::Post(SendType::GradeChange, 1, 2).
    template <class... A>
    static void Post(SendType type, A... values) {
        const std::array<MsgArg, sizeof...(A)> arr{MsgArg(values)...};
        SendMsg(type, MsgArgs(arr.data(), arr.size()));
    }
    static void RegisterMsg(SendType type, const BroadcastCallBack& cb) { Instance().BaseRegisterMsg(type, cb); }
    static void UnregisterMsg(SendType type, const BroadcastCallBack& cb) { Instance().BaseUnregisterMsg(type, cb); }

    // Watches every post (scenario dump and tests count messages with it).
    using Observer = std::function<void(SendType, MsgArgs)>;
    static void SetObserver(Observer o) { ObserverRef() = std::move(o); }

private:
    static Observer& ObserverRef() {
        static Observer o;
        return o;
    }
    static void Observe(SendType t, MsgArgs a) {
        if (auto& o = ObserverRef()) o(t, a);
    }
};
