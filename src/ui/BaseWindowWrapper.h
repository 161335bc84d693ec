// Gives each window class T a typed Instance(): the window of class T from
// WindowMgr, created on first use.
#pragma once
#include "platform/scene/Object.h"
#include "ui/BaseWindow.h"
#include "ui/WindowMgr.h"

template <class T>
class BaseWindowWrapper : public BaseWindow {
public:
    static T* Instance() {
        if (!instance_.IsAlive()) instance_ = dynamic_cast<T*>(WindowMgr::Instance().GetWindow(T::kTypeName));
        return instance_.Get();
    }

private:
    static inline engine::Ref<T> instance_;
};
