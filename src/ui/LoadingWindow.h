// The screen of the Loading state: the game's title and a bar that follows
// the scene loader's LoadingProgress messages while the window is open.
#pragma once
#include "core/MsgArg.h"
#include "ui/BaseWindowWrapper.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
    AR_COMPONENT(LoadingWindow)
public:
    engine::Image* imgBar = nullptr;
    engine::Text* txtProgress = nullptr;

    // Shows `progress` (0..1) on the bar and as a percentage.
    void SetProgress(float progress);

protected:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

private:
    void OnLoadingProgress(MsgArgs _objs);
};
