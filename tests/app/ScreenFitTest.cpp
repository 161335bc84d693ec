// Every screen and pop-up laid out at the shapes players hold: phones from
// 9:16 to 9:21 (with a notch and a home bar), tablets at 3:4, landscape
// windows, from 360 to 1440 pixels wide. The controls a player reads or taps
// must lie on the screen and inside its safe area, every text must fit its
// box, no two buttons may overlap (but for the few the design lays over one
// another), the top bar's counters must not run into each other even at the
// longest amounts the number format writes, and the side buttons and the CEO
// strip must stay clear of the view button.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/GameHost.h"
#include "app/UiDump.h"
#include "app/ScenarioRunner.h"
#include "core/GameEnums.h"
#include "core/ToolMgr.h"
#include "core/Send.h"
#include "platform/backend/sdl/TextMeasure.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progression/CEOMgr.h"
#include "refdata/RefUnits.h"
#include "support/TempDir.h"
#include "ui/BaseWindow.h"
#include "ui/CEOUpgradeWindow.h"
#include "ui/FlyRewardWindow.h"
#include "ui/OfflineWindow.h"
#include "ui/WindowMgr.h"
#include "world/CurrencyMgr.h"
#include "world/WorldMgr.h"

namespace {

using engine::Rect;
using engine::Screen;

struct Shape {
    const char* name;
    int width;
    int height;
    engine::SafeInsets insets;
};

// Notch and home bar as phones report them (44 and 34 points at 3 pixels a point).
const Shape kShapes[] = {
    {"9:16 reference 720x1280", 720, 1280, {}},
    {"9:16 small phone 360x640", 360, 640, {}},
    {"9:16 large phone 1440x2560", 1440, 2560, {}},
    {"9:19.5 phone 1080x2340 with notch", 1080, 2340, {132, 102, 0, 0}},
    {"9:19.5 small phone 360x780 with notch", 360, 780, {44, 34, 0, 0}},
    {"9:19.5 window 450x975", 450, 975, {}},
    {"9:21 phone 1080x2520 with notch", 1080, 2520, {132, 102, 0, 0}},
    {"3:4 tablet 768x1024", 768, 1024, {}},
    {"3:4 tablet 1440x1920", 1440, 1920, {}},
    {"landscape window 1280x720", 1280, 720, {}},
    {"landscape window 900x600", 900, 600, {}},
    {"landscape phone 2340x1080 with notch", 2340, 1080, {0, 63, 132, 132}},
};

// Buttons that lie over one another on purpose, by window and the two paths
// ("*" stands for any window or any path).
struct AllowedOverlap {
    const char* window;
    const char* a;
    const char* b;
    const char* why;
};
const AllowedOverlap kAllowedOverlaps[] = {
    {"*", "EmptyClose", "*", "the tap-outside catcher lies under the whole pop-up: a tap that misses its buttons closes it"},
};

class ScreenFitTest : public ::testing::Test {
protected:
    static inline engine::testing::TempDir* dir = nullptr;
    static inline GameHost* host = nullptr;
    static inline ScenarioRunner* runner = nullptr;
    static inline std::ostringstream* err = nullptr;

    static void SetUpTestSuite() {
        dir = new engine::testing::TempDir();
        // Airports 1 to 4 of area 1 owned, the tutorial at its route step: the game opens in the route view.
        for (const char* pref : {"Airport_1_2_UNLOCK_STATE string Unlock", "Airport_1_3_UNLOCK_STATE string Unlock",
                                 "Airport_1_4_UNLOCK_STATE string Unlock", "GUIDE_INDEX int 3"})
            ASSERT_EQ(std::system(fmt::format("{} prefs set {} --data-dir {} >/dev/null", AR_BINARY, pref, dir->Path()).c_str()), 0);
        Options o;
        o.headless = true;
        o.dataDir = dir->Path();
        o.seed = 1;
        o.ads = "always";
        host = new GameHost(o);
        std::string error;
        ASSERT_TRUE(host->Boot(error)) << error;
        err = new std::ostringstream();
        runner = new ScenarioRunner(*host, o.dt, *err);
        // A world that shows every side button: it earns from a route, owns
        // more than one airport (the view button) and has every CEO of the
        // table hired.
        ASSERT_EQ(runner->RunText("frames 2\ndrag-airports 1 2\nwait 3\ngive gold 1000000000\ngive diamond 100000\n", "setup"), 0)
            << err->str();
        // Enough CEOs that a single column would reach the view button.
        ASSERT_GE(CEOMgr::Instance().infoList.size(), 7u);
        std::string script;
        for (size_t i = 0; i < CEOMgr::Instance().infoList.size(); ++i) script += "act hire\n";
        script += "wait 1\n";
        // The experience bar full: LEVEL UP shows.
        script += "give exp 1000000000\nwait 1\n";
        // The second airport at the top level: its window offers the prestige reset.
        for (int level = 1; level < 25; ++level) script += "act upgrade-airport 2\n";
        ASSERT_EQ(runner->RunText(script, "setup"), 0) << err->str();
    }
    static void TearDownTestSuite() {
        if (host) host->Quit();
        delete runner;
        delete host;
        delete err;
        delete dir;
        runner = nullptr;
        host = nullptr;
        Screen::width = 720;
        Screen::height = 1280;
        Screen::safeInsets = {};
    }

    static void Frames(int n) { ASSERT_EQ(runner->RunText(fmt::format("frames {}", n), "frames"), 0) << err->str(); }

    static void SetShape(const Shape& s) {
        ASSERT_FALSE(host->HasQuit());
        Screen::width = s.width;
        Screen::height = s.height;
        Screen::safeInsets = s.insets;
        Frames(2);
    }

    static Rect SafeRect() {
        const engine::SafeInsets& in = Screen::safeInsets;
        return {in.left, in.bottom, Screen::width - in.left - in.right, Screen::height - in.bottom - in.top};
    }

    static bool Inside(const Rect& r, const Rect& area) {
        constexpr float kSlack = 0.5f;
        return r.x >= area.x - kSlack && r.y >= area.y - kSlack && r.xMax() <= area.xMax() + kSlack &&
               r.yMax() <= area.yMax() + kSlack;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }
    static std::string Path(const engine::GameObject* go, const engine::GameObject* top) {
        std::string p;
        for (const engine::GameObject* g = go; g && g != top; g = g->parentObject())
            p = p.empty() ? std::string(g->name()) : std::string(g->name()) + "/" + p;
        return p;
    }
    static std::string Describe(const Rect& r) { return fmt::format("[{:.0f}, {:.0f}, {:.0f}, {:.0f}]", r.x, r.y, r.width, r.height); }

    // Inside a scroll view only the view itself must be on screen; its rows scroll in and out.
    static bool InScrolledContent(const engine::GameObject* go, const engine::GameObject* top) {
        for (const engine::GameObject* g = go->parentObject(); g && g != top; g = g->parentObject())
            if (const auto* sr = g->GetComponent<engine::ScrollRect>(); sr && sr->enabled()) return true;
        return false;
    }

    // Every shown button and text of the window, by child path.
    struct Named {
        std::string path;
        Rect rect;
        bool button;
    };
    static std::vector<Named> NamedControls(const engine::GameObject* window) {
        std::vector<Named> out;
        std::vector<const engine::GameObject*> stack{window};
        while (!stack.empty()) {
            const engine::GameObject* g = stack.back();
            stack.pop_back();
            if (!g->activeInHierarchy()) continue;
            // The tap-outside catcher covers the whole window on purpose.
            if (g->name() == "EmptyClose") continue;
            for (int i = 0; i < g->transform().childCount(); ++i) stack.push_back(g->transform().GetChild(i)->gameObject());
            const auto* rt = g->GetComponent<engine::RectTransform>();
            if (!rt || InScrolledContent(g, window)) continue;
            const auto* b = g->GetComponent<engine::Button>();
            const auto* t = g->GetComponent<engine::Text>();
            if ((b && b->enabled()) || (t && t->enabled() && !t->text.empty()))
                out.push_back({Path(g, window), rt->GetScreenRect(), b != nullptr});
        }
        return out;
    }

    static engine::GameObject* WindowObject(const char* name) {
        BaseWindow* w = WindowMgr::Instance().GetWindow(name);
        return w ? w->gameObject() : nullptr;
    }

    // Fails for every named control of the open window outside the safe area.
    static void ExpectOnScreen(const char* window, const Shape& shape) {
        engine::GameObject* go = WindowObject(window);
        ASSERT_NE(go, nullptr) << window;
        ASSERT_TRUE(go->activeInHierarchy()) << window << " is not open at " << shape.name;
        const Rect safe = SafeRect();
        for (const Named& n : NamedControls(go))
            EXPECT_TRUE(Inside(n.rect, safe)) << shape.name << ": " << window << "/" << n.path << " at "
                                              << Describe(n.rect) << " leaves the safe area " << Describe(safe);
    }

    // Fails for every shown text of the window whose rendered words are wider
    // or taller than the box they are laid out in.
    static void ExpectTextsFit(const char* window, const Shape& shape) {
        engine::GameObject* go = WindowObject(window);
        ASSERT_NE(go, nullptr) << window;
        for (const UiControl& c : CollectUiControls(*go)) {
            if (!c.isText || !c.shown) continue;
            // A pixel of rounding either way.
            EXPECT_TRUE(c.rect.width <= c.box.width + 1.0f && c.rect.height <= c.box.height + 1.0f)
                << shape.name << ": " << window << "/" << c.path << " \"" << c.text << "\" renders "
                << Describe(c.rect) << " in its box " << Describe(c.box);
        }
    }

    static bool Matches(const std::string& name, const char* pattern) {
        return std::string_view(pattern) == "*" || name == pattern;
    }
    static bool Allowed(const std::string& window, const std::string& a, const std::string& b) {
        for (const AllowedOverlap& o : kAllowedOverlaps)
            if (Matches(window, o.window) &&
                ((Matches(a, o.a) && Matches(b, o.b)) || (Matches(a, o.b) && Matches(b, o.a))))
                return true;
        return false;
    }
    // Fails for every two shown buttons of the windows that overlap, unless
    // the design means it. The windows are checked as one screen (the main
    // screen is two: the side buttons and the top bar).
    static void ExpectNoButtonsOverlap(std::initializer_list<const char*> windows, const Shape& shape) {
        struct Shown {
            std::string window;
            std::string path;
            Rect rect;
        };
        std::vector<Shown> buttons;
        for (const char* window : windows) {
            engine::GameObject* go = WindowObject(window);
            ASSERT_NE(go, nullptr) << window;
            for (const UiControl& c : CollectUiControls(*go)) {
                if (c.isButton && c.shown) buttons.push_back({window, c.path, c.box});
            }
        }
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Shown& a = buttons[i];
                const Shown& b = buttons[j];
                if (!Overlap(a.rect, b.rect)) continue;
                if (a.window == b.window && Allowed(a.window, a.path, b.path)) continue;
                ADD_FAILURE() << shape.name << ": " << a.window << "/" << a.path << " at " << Describe(a.rect)
                              << " overlaps " << b.window << "/" << b.path << " at " << Describe(b.rect);
            }
    }

    static Rect ScreenRectOf(const char* window, const char* path) {
        engine::GameObject* go = WindowObject(window);
        engine::GameObject* child = go ? go->Find(path) : nullptr;
        const auto* rt = child ? child->GetComponent<engine::RectTransform>() : nullptr;
        EXPECT_NE(rt, nullptr) << window << "/" << path;
        return rt ? rt->GetScreenRect() : Rect{};
    }

    // Opens a pop-up the way the game does, with the data it is opened with.
    // "UpgradeAirportWindow" shows the first airport, "UpgradeAirportWindow
    // at the top level" the second, at level 25 with its prestige button.
    static void OpenPopup(std::string name) {
        WindowMgr& wm = WindowMgr::Instance();
        AirportInfo* airport = WorldMgr::Instance().GetAirportByIndex(1);
        if (const std::string top = " at the top level"; name.ends_with(top)) {
            name.resize(name.size() - top.size());
            airport = WorldMgr::Instance().GetAirportByIndex(2);
            ASSERT_NE(airport, nullptr);
            ASSERT_EQ(airport->Level(), 25);
        }
        if (name == "OfflineWindow") {
            if (auto* w = dynamic_cast<OfflineWindow*>(wm.GetWindow(name))) w->OpenWindow(300);
        } else if (name == "FlyRewardWindow") {
            if (auto* w = dynamic_cast<FlyRewardWindow*>(wm.GetWindow(name))) w->OpenWindow(FlyRewardType::Boost);
        } else {
            wm.OpenWindow(name);
        }
        if (name == "CEOUpgradeWindow")
            if (auto* w = dynamic_cast<CEOUpgradeWindow*>(wm.GetWindow(name))) w->SetData(CEOMgr::Instance().infoList.front().get());
        if (name == "UpgradeAirportWindow") Send::Post(SendType::SetUpgrade, airport);
        if (name == "ResetFloorWindow") Send::Post(SendType::SetReset, airport);
        Frames(40);
    }
};

TEST_F(ScreenFitTest, MainScreenAndTopBarFitEveryShapeAndKeepClearOfTheViewButton) {
    for (const Shape& shape : kShapes) {
        SetShape(shape);
        ExpectOnScreen("BattleWindow", shape);
        ExpectOnScreen("TopDataWindow", shape);
        ExpectTextsFit("BattleWindow", shape);
        ExpectTextsFit("TopDataWindow", shape);
        // The next-buy button shows whenever the next airport to buy is off
        // the screen: it must find its place too.
        engine::GameObject* next = WindowObject("BattleWindow")->Find("Root/btnNew");
        ASSERT_NE(next, nullptr);
        next->SetActive(true);
        ExpectOnScreen("BattleWindow", shape);
        ExpectNoButtonsOverlap({"BattleWindow", "TopDataWindow"}, shape);
        next->SetActive(false);

        // The counters of the top bar side by side, none over another.
        const Rect level = ScreenRectOf("TopDataWindow", "Root/Layout/Level");
        const Rect money = ScreenRectOf("TopDataWindow", "Root/Layout/Money");
        const Rect diamond = ScreenRectOf("TopDataWindow", "Root/Layout/Diamond");
        EXPECT_FALSE(Overlap(level, money)) << shape.name << ": the level badge runs into the cash";
        EXPECT_FALSE(Overlap(money, diamond)) << shape.name << ": the cash runs into the diamonds";
        // Spread to the edges: a wide screen does not leave the diamonds in the middle.
        const Rect safe = SafeRect();
        EXPECT_LT(safe.xMax() - diamond.xMax(), 0.05f * safe.width) << shape.name << ": the diamonds stop short of the right edge";

        // The side buttons and every portrait of the strip stay clear of the view button.
        const Rect view = ScreenRectOf("BattleWindow", "Root/btnChangeView");
        engine::GameObject* battle = WindowObject("BattleWindow");
        ASSERT_NE(battle, nullptr);
        int strip = 0;
        for (const Named& n : NamedControls(battle)) {
            if (!n.button || n.path.rfind("Root/btnChangeView", 0) == 0) continue;
            strip += n.path.rfind("Root/LeftButton/CEO/", 0) == 0;
            EXPECT_FALSE(Overlap(n.rect, view)) << shape.name << ": " << n.path << " at " << Describe(n.rect)
                                                << " lies over the view button " << Describe(view);
        }
        // The list button and one portrait per hired CEO were all there to check.
        EXPECT_EQ(strip, static_cast<int>(CEOMgr::Instance().infoList.size()) + 1) << shape.name;
    }
}

// The number format writes at most five characters before its suffix
// ("99.99", "999.9") and a suffix of up to two letters; the widest of those,
// in the pill's own font, is the amount each pill must hold.
double WidestAmount(const engine::Text& text, std::string& shown) {
    double widest = 0.0;
    int widestPx = -1;
    for (size_t k = 0; k <= RefUnits::cacheMap.size(); ++k)
        for (const double mantissa : {99.99, 999.9}) {
            const double value = mantissa * std::pow(1000.0, static_cast<double>(k));
            const std::string s = ToolMgr::Instance().ACNum(value);
            engine::TextExtent e;
            EXPECT_TRUE(engine::MeasureRenderedText(s, static_cast<int>(text.fontSize), text.bold, e)) << s;
            if (e.width > widestPx) {
                widestPx = e.width;
                widest = value;
                shown = s;
            }
        }
    return widest;
}

TEST_F(ScreenFitTest, TheLongestCashAndDiamondCountsFitTheirPillsAtEveryShape) {
    engine::GameObject* top = WindowObject("TopDataWindow");
    ASSERT_NE(top, nullptr);
    auto* cash = top->Find("Root/Layout/Money/Text") ? top->Find("Root/Layout/Money/Text")->GetComponent<engine::Text>() : nullptr;
    auto* diamonds = top->Find("Root/Layout/Diamond/Text") ? top->Find("Root/Layout/Diamond/Text")->GetComponent<engine::Text>() : nullptr;
    ASSERT_TRUE(cash && diamonds);
    std::string cashText, diamondText;
    const double mostCash = WidestAmount(*cash, cashText);
    const double mostDiamonds = WidestAmount(*diamonds, diamondText);
    // A suffix of two letters, not a plain number.
    EXPECT_EQ(cashText.size(), 7u) << cashText;
    EXPECT_EQ(diamondText.size(), 7u) << diamondText;
    CurrencyMgr& wallet = CurrencyMgr::Instance();
    const double gold = wallet.Gold(), diamond = wallet.Diamond();
    for (const Shape& shape : kShapes) {
        SetShape(shape);
        wallet.SetGold(mostCash);
        wallet.SetDiamond(mostDiamonds);
        Frames(2);
        ASSERT_EQ(cash->text, cashText);
        ASSERT_EQ(diamonds->text, diamondText);
        ExpectOnScreen("TopDataWindow", shape);
        ExpectTextsFit("TopDataWindow", shape);
        const Rect level = ScreenRectOf("TopDataWindow", "Root/Layout/Level");
        const Rect money = ScreenRectOf("TopDataWindow", "Root/Layout/Money");
        const Rect diamond = ScreenRectOf("TopDataWindow", "Root/Layout/Diamond");
        EXPECT_FALSE(Overlap(level, money)) << shape.name << ": the level badge runs into the cash";
        EXPECT_FALSE(Overlap(money, diamond)) << shape.name << ": the cash runs into the diamonds";
    }
    wallet.SetGold(gold);
    wallet.SetDiamond(diamond);
    Frames(2);
}

TEST_F(ScreenFitTest, EveryPopupKeepsItsTitleCloseButtonAndMainButtonOnScreen) {
    const char* popups[] = {"ShopWindow",       "MissionWindow",        "SpinWindow",
                            "CEOWindow",        "CEOUpgradeWindow",     "UpgradeAirportWindow",
                            "UpgradeAirportWindow at the top level",    "ResetFloorWindow",
                            "UpgradeWindow",    "OfflineWindow",        "FlyRewardWindow",
                            "RateWindow",       "SettingsWindow",       "ResetProgressWindow",
                            "SignWindow"};
    for (const Shape& shape : kShapes) {
        SetShape(shape);
        for (const std::string popup : popups) {
            SCOPED_TRACE(popup);
            OpenPopup(popup);
            const std::string name = popup.substr(0, popup.find(' '));
            ExpectOnScreen(name.c_str(), shape);
            ExpectTextsFit(name.c_str(), shape);
            ExpectNoButtonsOverlap({name.c_str()}, shape);
            WindowMgr::Instance().CloseWindow(name);
            Frames(40);
        }
    }
}

}  // namespace
